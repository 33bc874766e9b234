// Built-in mathematics.
// expect: a = 1.4142135623731
// expect: b = 0.5
// expect: c = 1
// expect: d = 3.14159265358979
// expect: e = -3
// expect: f = -0.75
// expect: g = 2.5
// expect: h = 2.25
// expect: p = 3.14159265358979
// expect: t = -7
// expect: u = 123456789
// expect: ai = 51
var a, b, c, d, e, f, g, h, p: Extended; t, u: Int64; ai: Integer;
begin
  a := Sqrt(2);
  b := Sin(Pi / 6);
  c := Cos(0);
  d := ArcTan(1) * 4;
  e := Int(-3.7);
  f := Frac(-3.75);
  g := Abs(-2.5);
  h := Sqr(1.5);
  p := Pi;
  t := Trunc(-7.9);
  u := Trunc(123456789.99);
  ai := Abs(-42) + Sqr(3);
end.
