// The host's Random and RandomFloat (a fixed sequence in the tests).
// expect: a = 6
// expect: b = 6
// expect: c = 0
// expect: d = 0
// expect: x = 0.106768483761698
// expect: i = 5
// expect: s = '89230'
var a, b, c, d: Integer; x: Extended; i: Integer; s: string;
begin
  a := Random(100);
  b := Random(6) + 1;
  c := Random(1);
  x := RandomFloat;
  for i := 1 to 5 do s := s + IntToStr(Random(10));
  d := Random(0);
end.
