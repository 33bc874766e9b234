// Strings are values: changing one copy leaves the other alone.
// expect: s = 'abcd'
// expect: t = 'aXc'
// expect: u = 'Qbc'
var s, t, u: string;
procedure Change(x: string);
begin
  x[1] := 'Q';
  u := x;
end;
begin
  s := 'abc';
  t := s;
  t[2] := 'X';
  Change(s);
  s := s + 'd';
end.
