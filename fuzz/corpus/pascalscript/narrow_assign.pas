// Storing into a narrower integer keeps the low bits.
// expect: i = 705032704
// expect: b = 44
// expect: sh = -57
// expect: w = 65535
// expect: sm = -25537
// expect: c = 4294967295
// expect: k = 5000000000
var i: Integer; b: Byte; sh: ShortInt; w: Word; sm: SmallInt; c: Cardinal; k: Int64;
begin
  i := 300;
  b := i;
  i := -1;
  sh := 200 + i;
  w := i;
  sm := 40000 + i;
  c := i;
  k := 5000000000;
  i := k;
end.
