// Conditions combining comparisons, not, and, or, on integers, strings and characters.
// expect: i = 10
// expect: j = 5
// expect: n = 8
// expect: s = 'find the x here'
// expect: found = True
var i, j, n: Integer; s: string; found: Boolean;
begin
  s := 'find the x here';
  i := 1;
  while (i <= Length(s)) and not (s[i] = 'x') do Inc(i);
  found := (i <= Length(s)) and (s[i] = 'x');
  j := 0;
  while (j < 10) and ((j mod 3 <> 2) or (j < 5)) do Inc(j);
  n := 0;
  repeat
    Inc(n);
  until (n * n > 50) or (n = 100);
end.
