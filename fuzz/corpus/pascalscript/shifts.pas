// shl and shr on Integer and Int64; shr is a logical shift.
// expect: a = 8
// expect: b = -4
// expect: c = -2
// expect: d = 1
// expect: e = 1099511627776
// expect: f = 137438953472
// expect: n = 3
var a, b, c, d: Integer; e, f: Int64; n: Integer;
begin
  n := 3;
  a := 1 shl n;
  b := -16 shr 2;
  c := MaxInt shl 1;
  d := 1 shl (n + 29);
  e := 1;
  e := e shl 40;
  f := e shr n;
end.
