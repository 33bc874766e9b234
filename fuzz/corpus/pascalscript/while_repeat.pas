// while tests first, repeat tests last.
// expect: i = 10
// expect: n = 1
// expect: steps = 111
// expect: w = 0
// expect: r = 13
var i, n, steps, w, r: Integer;
begin
  n := 27;
  while n <> 1 do
  begin
    if n mod 2 = 0 then n := n div 2 else n := 3 * n + 1;
    steps := steps + 1;
  end;
  i := 10;
  while i < 5 do w := w + 1;
  repeat r := r + 1; until r >= 3;
  repeat r := r + 10 until True;
end.
