// Round takes halves away from zero.
// expect: a = 3
// expect: b = 4
// expect: c = -3
// expect: d = 2
// expect: e = -1
// expect: f = 10000000001
// expect: x = -0.5
var a, b, c, d, e, f: Int64; x: Double;
begin
  a := Round(2.5);
  b := Round(3.5);
  c := Round(-2.5);
  d := Round(2.4999);
  x := -0.5;
  e := Round(x);
  x := 1e10;
  f := Round(x + 0.5);
  x := -0.5;
end.
