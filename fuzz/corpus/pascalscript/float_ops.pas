// Floating-point arithmetic; / is always real division.
// expect: a = 3.5
// expect: b = 0.333333333333333
// expect: c = 6.5
// expect: d = 999.666666666667
// expect: e = 7.5
// expect: i = 7
// expect: x = 0.01
var a, b, c, d, e: Double; i: Integer; x: Extended;
begin
  i := 7;
  a := i / 2;
  b := 1 / 3;
  c := a * 2 - 0.5;
  d := -b + 1e3;
  x := 2.5e-3 * 4;
  e := 10 / 4 * 3;
end.
