// An exception nobody catches ends the script at the line that raised it.
// expect runtime error: 7 Too many
var n: Integer;
begin
  n := 3;
  if n > 2 then
    RaiseException(erCustomError, 'Too many');
  n := 0;
end.
