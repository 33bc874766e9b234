// A forward routine must get its body.
// expect compile error: 3:11 Не найдено описание подпрограммы "Later"
procedure Later; forward;
begin
  Later;
end.
