// A directive that does not fit its value is a run-time error.
// expect runtime error: 5 Неверный формат "%d" или несовместимый аргумент
var s: string;
begin
  s := Format('%d', ['x']);
end.
