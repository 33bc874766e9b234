// try ... finally inside functions: Exit with a value and errors both pass through finally.
// expect: log = '[0][5][0]'
// expect: a = 103
// expect: b = 101
var log: string; a, b: Integer;
function Guarded(n: Integer): Integer;
begin
  Result := 0;
  try
    if n = 0 then Exit(100);
    Result := 10 div n;
  finally
    log := log + '[' + IntToStr(n) + ']';
  end;
  Result := Result + 1;
end;
begin
  a := Guarded(0) + Guarded(5);
  try
    b := Guarded(-0);
    b := b + 1;
  except
    b := -1;
  end;
end.
