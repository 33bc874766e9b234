// An error inside a routine names the line in the routine.
// expect runtime error: 6 Деление на ноль
var r: Integer;
function Rem(a, b: Integer): Integer;
begin
  Result := a mod b;
end;
begin
  r := Rem(7, 2);
  r := Rem(7, 0);
end.
