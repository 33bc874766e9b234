// SetArrayLength and GetArrayLength work like SetLength and Length on dynamic arrays.
// fpc: differs: these two routines exist only in the script language.
// expect: d = [0, 0]
// expect: n = 42
var d: array of Integer; n: Integer;
begin
  SetArrayLength(d, 4);
  d[3] := 9;
  n := GetArrayLength(d);
  SetArrayLength(d, 2);
  n := n * 10 + GetArrayLength(d);
end.
