// Byte and Word operands are widened to Integer; Succ and Pred keep the type.
// expect: b1 = 199
// expect: b2 = 100
// expect: w = 1001
// expect: i = 200300
// expect: j = 10000
// expect: sh = -100
// expect: k = 2147483648
var b1, b2: Byte; w: Word; i, j: Integer; sh: ShortInt; k: Int64;
begin
  b1 := 200; b2 := 100;
  i := b1 + b2;
  j := b2 - b1;
  w := 1000;
  i := i + w * b1;
  sh := -100;
  j := j * sh;
  k := Succ(MaxInt);
  b1 := Pred(b1);
  w := Succ(w);
end.
