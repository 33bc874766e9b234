// fpc: differs: 64-bit Free Pascal computes Integer + Integer in 64 bits; the engine keeps Integer arithmetic in 32 bits even when the result goes to an Int64.
// expect: i = 2147483647
// expect: k = -2147483648
// expect: x = -2
var i: Integer; k: Int64; x: Double;
begin
  i := MaxInt;
  k := i + 1;
  x := i * 2;
end.
