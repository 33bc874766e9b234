// string() of a character, Char() and Ord() around text.
// expect: s = 'xyzy'
// expect: c = 'y'
// expect: n = 24
var s: string; c: Char; n: Integer;
begin
  c := 'x';
  s := string(c) + string('yz');
  n := Ord(s[2]) - Ord('a');
  c := Char(Ord(c) + 1);
  s := s + c;
end.
