// A string must end on its line.
// expect compile error: 5:8 Незавершённая строка
var s: string;
begin
  s := 'abc;
end.
