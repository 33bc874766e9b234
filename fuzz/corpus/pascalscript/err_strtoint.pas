// StrToInt of a text that is not a number.
// expect runtime error: 6 "12a" не является целым числом
var n: Integer;
begin
  n := StrToInt('12');
  n := StrToInt('12a');
end.
