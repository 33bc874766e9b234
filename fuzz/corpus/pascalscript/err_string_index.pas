// A string index must be between 1 and the length.
// expect runtime error: 7 Индекс строки вне диапазона (0)
var s: string; c: Char; i: Integer;
begin
  s := 'abc';
  c := s[3];
  c := s[i];
end.
