// An unknown identifier.
// expect compile error: 6:8 Неизвестный идентификатор "y"
var x: Integer;
begin
  x := 1;
  x := y + 1;
end.
