// The host's FloatToString: at most the given number of decimals, no trailing zeros, a comma.
// expect: a = '0,3333'
// expect: b = '2,5'
// expect: c = '7'
// expect: d = '-0,06'
// expect: e = '3'
// expect: f = '-0,063'
// expect: g = '0,13'
// expect: h = '0'
var a, b, c, d, e, f, g, h: string;
begin
  a := FloatToString(1 / 3, 4);
  b := FloatToString(2.5, 3);
  c := FloatToString(7, 2);
  d := FloatToString(-0.061, 2);
  // Halves go up, also where the binary value is exactly the half.
  e := FloatToString(2.5, 0);
  f := FloatToString(-0.0625, 3);
  g := FloatToString(0.125, 2);
  h := FloatToString(-0.004, 2);
end.
