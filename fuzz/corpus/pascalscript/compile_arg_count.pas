// A call with the wrong number of arguments.
// expect compile error: 6:8 Неверное число параметров при вызове "Add"
var r: Integer;
function Add(a, b: Integer): Integer; begin Result := a + b; end;
begin
  r := Add(1);
end.
