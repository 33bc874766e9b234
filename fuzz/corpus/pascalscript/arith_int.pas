// Integer arithmetic, precedence and signs of div and mod.
// expect: a = 14
// expect: b = 20
// expect: c = -3
// expect: d = -1
// expect: e = 1
// expect: f = 94
// expect: g = 6
// expect: h = -2
var a, b, c, d, e, f, g, h: Integer;
begin
  a := 2 + 3 * 4;
  b := (2 + 3) * 4;
  c := -7 div 2;
  d := -7 mod 2;
  e := 7 mod -2;
  f := 100 - 3 - 2 * 5 div 3;
  g := -a + +b;
  h := a * b div c mod 7;
end.
