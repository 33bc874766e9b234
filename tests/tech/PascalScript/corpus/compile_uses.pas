// Units cannot be used.
// expect compile error: 4:6 Модуль "Classes" не найден
program P;
uses Classes;
begin
end.
