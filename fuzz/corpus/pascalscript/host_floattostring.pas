// The host's FloatToString: at most the given number of decimals, no trailing zeros, a comma.
// expect: a = '0,3333'
// expect: b = '2,5'
// expect: c = '7'
// expect: d = '-0,06'
var a, b, c, d: string;
begin
  a := FloatToString(1 / 3, 4);
  b := FloatToString(2.5, 3);
  c := FloatToString(7, 2);
  d := FloatToString(-0.061, 2);
end.
