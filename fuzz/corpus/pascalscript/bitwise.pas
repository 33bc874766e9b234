// and, or, xor, not on integers are bitwise.
// expect: a = 48
// expect: b = 255
// expect: c = 240
// expect: d = -6
// expect: e = 15
// expect: bt = 250
// expect: w = 65534
var a, b, c, d, e: Integer; bt: Byte; w: Word;
begin
  a := $F0 and $3C;
  b := $F0 or $0F;
  c := $FF xor $0F;
  d := not 5;
  e := a or b xor c and d;
  bt := 5;
  bt := not bt;
  w := 1;
  w := not w;
end.
