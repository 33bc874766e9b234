// RaiseException raises an error the script can catch.
// expect: msg = 'negative: -5'
// expect: log = '1'
var msg, log: string;
procedure Check(n: Integer);
begin
  if n < 0 then RaiseException(erCustomError, 'negative: ' + IntToStr(n));
  log := log + IntToStr(n);
end;
begin
  try
    Check(1);
    Check(-5);
    Check(2);
  except
    msg := ExceptionParam;
  end;
end.
