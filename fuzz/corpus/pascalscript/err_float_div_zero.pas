// Real division by zero.
// expect runtime error: 6 Деление на ноль
var x, y: Double;
begin
  y := 0;
  x := 1 / y;
end.
