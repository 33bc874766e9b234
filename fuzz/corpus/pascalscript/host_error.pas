// The host's Error stops the script with its message.
// expect stop: bad value 3
var n: Integer;
procedure Check(v: Integer);
begin
  if v > 2 then Error('bad value ' + IntToStr(v));
end;
begin
  for n := 1 to 5 do Check(n);
end.
