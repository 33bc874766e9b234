// Low, High and Length of types, strings and arrays.
// expect: s = 'hello'
// expect: a = [#0, #0, #0, #0, #0]
// expect: d = [0, 0, 0, 0]
// expect: r1 = 3
// expect: r2 = 7
// expect: r3 = 5
// expect: r4 = 3
// expect: r5 = 4
// expect: r6 = 5
// expect: r7 = 1
// expect: r8 = 0
// expect: big = 9223372036854775807
// expect: bl = 0
// expect: bh = 255
var s: string; a: array[3..7] of Char; d: array of Integer; r1, r2, r3, r4, r5, r6, r7, r8: Integer;
  big: Int64; bl, bh: Byte;
begin
  s := 'hello';
  SetLength(d, 4);
  r1 := Low(a);
  r2 := High(a);
  r3 := Length(a);
  r4 := High(d);
  r5 := Length(d);
  r6 := Length(s);
  r7 := Low(s);
  r8 := High(Integer) - MaxInt;
  big := High(Int64);
  bl := Low(Byte);
  bh := High(Byte);
end.
