// Constant expressions are worked out while compiling, in 64 bits.
// expect: a = 31
// expect: b = 245
// expect: c = 6
// expect: d = 2147483648
// expect: s = 'abcdefz'
// expect: x = 2.5
// expect: f = True
// expect: ch2 = 'z'
const
  N = 10;
  M = N * 3 + 1;
  Big = MaxInt + 1;
  Hex = $FF;
  Name = 'abc' + 'def';
  Half = N / 4;
  Neg = -N;
  Flag = (N > 5) and not (M < 0);
  Ch = 'z';
var a, b, c: Integer; d: Int64; s: string; x: Double; f: Boolean; ch2: Char;
begin
  a := M;
  b := Hex + Neg;
  c := Length(Name);
  d := Big;
  s := Name + Ch;
  x := Half;
  f := Flag;
  ch2 := Ch;
end.
