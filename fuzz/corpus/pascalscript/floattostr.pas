// FloatToStr: 15 significant digits, fixed or scientific notation.
// expect: a = '0.1'
// expect: b = '0.333333333333333'
// expect: c = '1E20'
// expect: d = '123456789012345'
// expect: e = '0.00001'
// expect: f = '-1.5E-6'
// expect: g = '100'
// expect: h = '666666666666667'
var a, b, c, d, e, f, g, h: string;
begin
  a := FloatToStr(0.1);
  b := FloatToStr(1 / 3);
  c := FloatToStr(1e20);
  d := FloatToStr(123456789012345.0);
  e := FloatToStr(0.00001);
  f := FloatToStr(-1.5e-6);
  g := FloatToStr(100);
  h := FloatToStr(2 / 3 * 1e15);
end.
