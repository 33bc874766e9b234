// StrToFloat reads a point as the decimal separator.
// expect: a = 1.5
// expect: b = -2000
// expect: c = 0.25
// expect: d = 7
var a, b, c, d: Double;
begin
  a := StrToFloat('1.5');
  b := StrToFloat(' -2e3 ');
  c := StrToFloat('.25');
  d := StrToFloat('+7');
end.
