// Integer division by zero.
// expect runtime error: 8 Деление на ноль
var a, b, c: Integer;
begin
  a := 10;
  b := a - 10;
  c := a mod 3;
  c := a div b;
end.
