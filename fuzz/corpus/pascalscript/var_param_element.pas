// A var parameter that is an element of a dynamic array stays valid while the array is reset.
// fpc: differs: in Free Pascal the element may be freed under the parameter.
// expect: d = []
// expect: n = 0
var d: array of Integer; n: Integer;
procedure Reset(var v: Integer);
begin
  SetLength(d, 0);
  v := 5;
  n := Length(d);
end;
begin
  SetLength(d, 3);
  d[1] := 1;
  Reset(d[1]);
end.
