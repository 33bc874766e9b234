// Integer arithmetic wraps in 32 bits when the result is stored in an Integer.
// expect: i = 2147483647
// expect: j = -2147483648
// expect: k = 2147483645
// expect: m = 2147483647
// expect: w = 1
// expect: b = 244
// expect: si = -128
var i, j, k, m: Integer; w: Word; b: Byte; si: ShortInt;
begin
  i := MaxInt;
  j := i + 1;
  k := i * 3;
  m := -i - 2;
  w := 65535;
  w := w + 2;
  b := 250;
  b := b * 2;
  si := 127;
  si := si + 1;
end.
