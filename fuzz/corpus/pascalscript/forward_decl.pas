// Forward declarations allow mutual recursion.
// expect: e = True
// expect: o = True
var e, o: Boolean;
function IsOdd(n: Integer): Boolean; forward;
function IsEven(n: Integer): Boolean;
begin
  if n = 0 then Result := True else Result := IsOdd(n - 1);
end;
function IsOdd(n: Integer): Boolean;
begin
  if n = 0 then Result := False else Result := IsEven(n - 1);
end;
begin
  e := IsEven(10);
  o := IsOdd(7) and not IsOdd(4);
end.
