// Strings and arrays as var parameters, changed in place and by character.
// expect: s = 'HELLO!'
// expect: t = 'hello'
// expect: d = [0, 2, 0, 0, 0, 0, 5]
// expect: k = 7
type TInts = array of Integer;
var s, t: string; d: TInts; k: Integer;
procedure Shout(var x: string);
var i: Integer;
begin
  for i := 1 to Length(x) do
    if (x[i] >= 'a') and (x[i] <= 'z') then x[i] := Chr(Ord(x[i]) - 32);
  x := x + '!';
end;
procedure Grow(var a: TInts; n: Integer);
begin
  SetLength(a, Length(a) + n);
  a[High(a)] := n;
end;
begin
  s := 'hello';
  t := s;
  Shout(s);
  Grow(d, 2);
  Grow(d, 5);
  k := Length(d);
end.
