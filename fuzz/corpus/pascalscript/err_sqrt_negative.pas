// Sqrt of a negative number.
// expect runtime error: 7 Недопустимая операция с плавающей точкой
var x, y: Double;
begin
  x := 4;
  y := Sqrt(x);
  y := Sqrt(x - 5);
end.
