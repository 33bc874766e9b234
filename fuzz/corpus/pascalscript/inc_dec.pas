// Inc and Dec by one or by an amount, on integers of every size, characters, enumerations and elements.
// expect: i = -4
// expect: b = 0
// expect: k = 5000000001
// expect: c = 'c'
// expect: l = High1
// expect: a = [0, 6]
// expect: r = (6)
// expect: d = [9]
// expect: sh = 127
type TLevel = (Low1, Mid, High1);
  TRec = record n: Integer; end;
var i: Integer; b: Byte; k: Int64; c: Char; l: TLevel; a: array[1..2] of Integer; r: TRec;
  d: array of Integer; sh: ShortInt;
begin
  i := 10; Inc(i); Inc(i, 5); Dec(i, 20);
  b := 255; Inc(b);
  k := 1; Inc(k, 5000000000);
  c := 'a'; Inc(c, 2);
  l := Low1; Inc(l); Inc(l);
  a[2] := 7; Dec(a[2]);
  r.n := 3; Inc(r.n, r.n);
  SetLength(d, 1); Inc(d[0], 9);
  sh := -128; Dec(sh);
end.
