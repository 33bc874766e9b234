// The counter of a running for loop cannot be assigned.
// expect compile error: 7:5 Нельзя изменять "i"
var i, n: Integer;
begin
  for i := 1 to 10 do
  begin
    i := i + 1;
    n := n + i;
  end;
end.
