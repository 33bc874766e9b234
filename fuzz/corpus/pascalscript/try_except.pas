// try ... except catches run-time errors; ExceptionParam tells which.
// fpc: range checks
// expect: log = 'caught inner outer'
// expect: i = 1
// expect: z = 0
// expect: a = [0, 0, 0]
// expect: told = True
var log: string; i, z: Integer; a: array[1..3] of Integer; told: Boolean;
begin
  z := 0;
  try
    i := 10 div z;
    log := 'not here';
  except
    log := 'caught';
    told := ExceptionParam <> '';
  end;
  try
    try
      a[z] := 1;
    except
      log := log + ' inner';
      i := StrToInt('q' + IntToStr(z));
    end;
  except
    log := log + ' outer';
  end;
  try
    i := 1;
  except
    log := log + ' never';
  end;
end.
