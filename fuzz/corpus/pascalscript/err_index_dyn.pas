// A dynamic array index out of its bounds, and an empty array.
// expect runtime error: 9 Индекс массива вне диапазона (3)
var d: array of Integer; n: Integer;
begin
  SetLength(d, 3);
  d[2] := 5;
  n := d[2];
  n := 3;
  n := d[n];
end.
