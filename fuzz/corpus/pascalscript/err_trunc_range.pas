// Trunc of a number beyond Int64.
// expect runtime error: 6 Недопустимая операция с плавающей точкой
var x: Double; n: Int64;
begin
  x := 1e30;
  n := Trunc(x);
end.
