// Single keeps single precision; Double and Extended keep double.
// expect: s = 0.300000011920929
// expect: d = 0.100000001490116
// expect: e = 0.333333333333333
// expect: r = 1
var s: Single; d: Double; e: Extended; r: Real;
begin
  s := 0.1;
  d := s;
  e := 1 / 3;
  r := e * 3;
  s := s * 3;
end.
