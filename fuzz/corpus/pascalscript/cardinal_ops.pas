// Cardinal values above MaxInt, and Cardinal mixed with Integer (64-bit).
// expect: c = 4000000000
// expect: c2 = 1333333333
// expect: i = -1
// expect: k = 5333333332
var c, c2: Cardinal; i: Integer; k: Int64;
begin
  c := 4000000000;
  c2 := c div 3;
  i := -1;
  k := c + i;
  k := k + c2;
end.
