// IntToHex in the two's complement of the value's kind (32 bits, or 64 for
// Int64), Max and Min of integers and of floats.
// expect: a = '00FF FFFFFFFF FFFFFFFF FFFFFFFFFFFFFFFF 0000FFFFFFFFFFFFFFFF'
// expect: b = 'FFFFFFFB FFFF FFFFFFFF 0 1A'
// expect: i64 = -1
// expect: big = 5000000000
// expect: sh = -5
// expect: w = 65535
// expect: u = 4294967295
// expect: n = 5
// expect: m = -7
// expect: k = 3
// expect: c = 4000000000
// expect: f = 2.5
// expect: g = 2.25
var a, b: string; i64, big: Int64; sh: ShortInt; w: Word; u: Cardinal; n, m, k: Integer;
  c: Cardinal; f, g: Double;
begin
  i64 := -1; sh := -5; w := 65535; u := $FFFFFFFF;
  a := IntToHex(255, 4) + ' ' + IntToHex(-1, 8) + ' ' + IntToHex(-1, 2) + ' ' + IntToHex(i64, 4) + ' ' +
    IntToHex(i64, 20);
  b := IntToHex(sh, 1) + ' ' + IntToHex(w, 1) + ' ' + IntToHex(u, 1) + ' ' + IntToHex(0, 0) + ' ' +
    IntToHex(26, -3);
  n := Max(3, 5) + Min(0, w - w);
  m := Min(-2, -7);
  big := Max(i64, 5000000000);
  c := Max(u - 294967295, 17);
  f := Max(2.5, 1);
  g := Min(2.5, 2.25);
  k := Max(Min(n, 3), -1);
end.
