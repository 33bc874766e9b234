// Casts between ordinal types.
// expect: a = 65
// expect: b = 3
// expect: c = 'B'
// expect: by = 44
// expect: col = Blue
// expect: f = False
// expect: t = True
// expect: w = 65535
type TColor = (Red, Green, Blue);
var a, b: Integer; c: Char; by: Byte; col: TColor; f, t: Boolean; w: Word;
begin
  a := Integer('A');
  c := Char(66);
  by := Byte(300);
  col := TColor(2);
  b := Ord(col) + Integer(Green);
  f := Boolean(0);
  t := Boolean(5);
  w := Word(-1);
end.
