// A directive without a value is a run-time error.
// expect runtime error: 6 Нет аргумента для формата "%d and %d"
var s: string;
begin
  s := Format('%d', [1]);
  s := Format('%d and %d', [1]);
end.
