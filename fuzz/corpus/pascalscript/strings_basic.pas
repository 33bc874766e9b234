// Concatenation, length, indexing and building strings in loops.
// expect: s = 'HelloHello'
// expect: t = 'Hello, worldHZ'
// expect: u = 'olleH'
// expect: n = 12
// expect: i = 1
// expect: c = 'H'
var s, t, u: string; n, i: Integer; c: Char;
begin
  s := 'Hello';
  t := s + ', ' + 'world';
  n := Length(t);
  c := t[1];
  u := '';
  for i := Length(s) downto 1 do u := u + s[i];
  s := s + s;
  t := t + c + 'Z';
end.
