// finally runs on the normal way out, when an error passes through, and on Break, Continue and Exit.
// expect: log = 'wWfwf.2..FE'
// expect: i = 3
// expect: z = 0
var log: string; i, z: Integer;
procedure Work(stop: Boolean);
begin
  try
    log := log + 'w';
    if stop then Exit;
    log := log + 'W';
  finally
    log := log + 'f';
  end;
end;
begin
  Work(False);
  Work(True);
  for i := 1 to 3 do
    try
      if i = 1 then Continue;
      if i = 3 then Break;
      log := log + IntToStr(i);
    finally
      log := log + '.';
    end;
  try
    try
      z := 1 div z;
    finally
      log := log + 'F';
    end;
  except
    log := log + 'E';
  end;
end.
