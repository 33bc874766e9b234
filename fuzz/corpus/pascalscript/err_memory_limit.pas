// Strings cannot grow past the memory limit.
// expect runtime error: 8 Недостаточно памяти для выполнения сценария
// fpc: differs: Free Pascal has no memory limit of its own.
var s: string;
begin
  s := 'x';
  while True do
    s := s + s;
end.
