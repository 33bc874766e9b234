// A var parameter needs a variable of exactly its type.
// expect compile error: 7:8 Тип переменной должен совпадать с типом параметра "v"
var b: Byte; i: Integer;
procedure Bump(var v: Integer); begin v := v + 1; end;
begin
  Bump(i);
  Bump(b);
end.
