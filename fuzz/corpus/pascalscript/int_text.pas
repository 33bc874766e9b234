// IntToStr, StrToInt and StrToIntDef.
// expect: a = '-12345'
// expect: b = '9000000000'
// expect: c = '0'
// expect: i = 42
// expect: j = 255
// expect: k = -1
// expect: m = -2147483648
// expect: n = -14
// expect: big = 9000000000
var a, b, c: string; i, j, k, m, n: Integer; big: Int64;
begin
  a := IntToStr(-12345);
  big := 9000000000;
  b := IntToStr(big);
  c := IntToStr(0);
  i := StrToInt('  42');
  j := StrToInt('$FF');
  k := StrToIntDef('12x', -1);
  m := StrToIntDef('-2147483648', 0);
  n := StrToInt('-17') + StrToIntDef('', 3);
end.
