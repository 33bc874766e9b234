// Format with integers: %d, %u and %x with widths, precisions (the least
// number of digits), left alignment, argument indexes and "*" sizes.
// expect: a = '42|   42|42   |042| -042|-042  |'
// expect: b = 'FF|FF|      FF|00FF|FFFFFF01'
// expect: c = '-1 4294967295 FFFFFFFF'
// expect: d = '-1 18446744073709551615 FFFFFFFFFFFFFFFF'
// expect: e = '200 -5 FFFFFFFB 4294967295'
// expect: f = '2 1 2|   42|7   '
// expect: g = '50% 100%'
// expect: i64 = -1
// expect: u8 = 200
// expect: i8 = -5
// expect: u32 = 4294967295
var a, b, c, d, e, f, g: string; i64: Int64; u8: Byte; i8: ShortInt; u32: Cardinal;
begin
  a := Format('%d|%5d|%-5d|%.3d|%5.3d|%-6.3d|', [42, 42, 42, 42, -42, -42]);
  b := Format('%x|%X|%8x|%.4x|%x', [255, 255, 255, 255, -255]);
  c := Format('%d %u %x', [-1, -1, -1]);
  i64 := -1;
  d := Format('%d %u %x', [i64, i64, i64]);
  u8 := 200; i8 := -5; u32 := 4294967295;
  e := Format('%d %d %x %u', [u8, i8, i8, u32]);
  f := Format('%1:d %0:d %d|%*d|%-*d', [1, 2, 5, 42, 4, 7]);
  g := Format('%d%% %3d%%', [50, 100]);
end.
