// A string cannot go into an Integer.
// expect compile error: 5:8 Несовместимые типы: "Integer" и "string"
var x: Integer;
begin
  x := 'abc';
end.
