// Two statements need a semicolon between them.
// expect compile error: 6:3 Ожидается ";", найдено "y"
var x, y: Integer;
begin
  x := 1
  y := 2;
end.
