// The host's Power, Exp and Ln.
// expect: a = 1024
// expect: b = 3
// expect: c = 1
// expect: d = 2
// expect: e = 3
var a, b, c, d, e: Extended;
begin
  a := Power(2, 10);
  b := Power(9, 0.5);
  c := Exp(0);
  d := Ln(Exp(2));
  e := Power(Exp(1), Ln(3));
end.
