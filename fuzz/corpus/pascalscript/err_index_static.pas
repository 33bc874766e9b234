// A static array index out of its bounds.
// expect runtime error: 8 Индекс массива вне диапазона (6)
var a: array[1..5] of Integer; i: Integer;
begin
  for i := 1 to 5 do a[i] := i;
  i := 6;
  a[1] := a[5];
  a[i] := 0;
end.
