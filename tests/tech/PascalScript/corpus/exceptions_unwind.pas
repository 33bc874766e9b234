// An error deep in calls unwinds every frame to the handler; the script goes on.
// expect: log = '-1 -1 finally except'
// expect: depth = 5
// expect: caught = 2
var log: string; depth, caught: Integer;
function Dive(n: Integer): Integer;
var local: string;
begin
  local := 'level' + IntToStr(n);
  depth := n;
  if n = 5 then Result := n div (n - 5) else Result := Dive(n + 1) + Length(local);
end;
function Safe(n: Integer): Integer;
begin
  try
    Result := Dive(n);
  except
    Result := -1;
    caught := caught + 1;
  end;
end;
begin
  log := IntToStr(Safe(1)) + ' ' + IntToStr(Safe(3));
  try
    try
      Dive(2);
    finally
      log := log + ' finally';
    end;
  except
    log := log + ' except';
  end;
end.
