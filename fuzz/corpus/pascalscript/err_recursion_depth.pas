// Endless recursion stops at the depth limit.
// expect runtime error: 6 Превышена допустимая глубина рекурсии
// fpc: differs: Free Pascal runs out of its stack instead.
function Down(n: Integer): Integer;
begin
  Result := Down(n + 1);
end;
var r: Integer;
begin
  r := Down(0);
end.
