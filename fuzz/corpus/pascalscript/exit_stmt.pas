// Exit leaves a procedure from inside loops; Exit in the main block ends the script.
// expect: log = '2x6;none;'
// expect: n = 1
var log: string; n: Integer;
procedure Find(limit: Integer);
var i, j: Integer;
begin
  for i := 1 to 10 do
    for j := 1 to 10 do
      if i * j = limit then
      begin
        log := log + IntToStr(i) + 'x' + IntToStr(j) + ';';
        Exit;
      end;
  log := log + 'none;';
end;
begin
  Find(12);
  Find(97);
  n := 1;
end.
