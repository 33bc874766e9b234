// if/else chains; else belongs to the nearest if.
// expect: a = 'ABCF'
// expect: b = 'small'
// expect: c = ''
// expect: i = 5
var a, b, c: string; i: Integer;
function Grade(n: Integer): string;
begin
  if n >= 90 then Result := 'A'
  else if n >= 75 then Result := 'B'
  else if n >= 50 then Result := 'C'
  else Result := 'F';
end;
begin
  a := Grade(95) + Grade(80) + Grade(60) + Grade(10);
  i := 5;
  if i > 0 then
    if i > 10 then b := 'big'
    else b := 'small';
  if i < 0 then if i < -10 then c := 'x' else c := 'y';
end.
