// A floating-point result too large to hold.
// expect runtime error: 7 Переполнение при операции с плавающей точкой
var x: Double; i: Integer;
begin
  x := 1e300;
  for i := 1 to 2 do
    x := x * 1e10;
end.
