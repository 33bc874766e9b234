// Errors caught inside loops, many times over; handlers nest.
// expect: i = 3
// expect: errors = 1
// expect: sum = 0
// expect: s = '1?3'
var i, errors, sum: Integer; s: string;
begin
  for i := -3 to 3 do
    try
      sum := sum + 12 div i;
    except
      errors := errors + 1;
    end;
  i := 0;
  repeat
    Inc(i);
    try
      s := s + IntToStr(StrToInt(Copy('1x3', i, 1)));
    except
      s := s + '?';
    end;
  until i = 3;
end.
