// Int64 arithmetic: one Int64 operand makes the operation 64-bit.
// expect: a = 1000000000000
// expect: b = 9223372036854775807
// expect: c = -9223372036854775808
// expect: d = 142857142858
// expect: e = -1000000000000
// expect: i = 1000000
var a, b, c, d, e: Int64; i: Integer;
begin
  i := 1000000;
  a := i;
  a := a * i;
  b := $7FFFFFFFFFFFFFFF;
  c := b + 1;
  d := a div 7 + a mod 7;
  e := -a;
end.
