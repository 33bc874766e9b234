// Break outside a loop.
// expect compile error: 6:5 "Break" вне цикла
var i: Integer;
begin
  if i = 0 then
    Break;
end.
