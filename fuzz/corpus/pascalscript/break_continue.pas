// break and continue act on the innermost loop.
// expect: s = '1|123|1234|'
// expect: i = 4
// expect: j = 5
// expect: k = 53
var s: string; i, j, k: Integer;
begin
  for i := 1 to 5 do
  begin
    if i = 2 then Continue;
    for j := 1 to 5 do
    begin
      if j > i then Break;
      s := s + IntToStr(j);
    end;
    s := s + '|';
    if i = 4 then Break;
  end;
  k := 0;
  while True do
  begin
    k := k + 1;
    if k < 3 then Continue;
    repeat
      k := k + 10;
      if k > 50 then Break;
    until False;
    Break;
  end;
end.
