// A const parameter cannot be changed.
// expect compile error: 5:3 Нельзя изменять "s"
procedure P(const s: string);
begin
  s := 'x';
end;
begin
end.
