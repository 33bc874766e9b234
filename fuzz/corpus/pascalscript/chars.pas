// Characters: Ord, Chr, Succ, Pred, comparison and joining with strings.
// expect: c = '?'
// expect: d = 'B'
// expect: s = '?Bx?'
// expect: n = 163
// expect: b = True
var c, d: Char; s: string; n: Integer; b: Boolean;
begin
  c := 'A';
  d := Succ(c);
  n := Ord(d) + Ord('a');
  c := Chr(n - 100);
  s := c + d;
  s := s + 'x' + c;
  b := Pred('b') = 'a';
end.
