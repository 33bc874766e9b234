// Dynamic arrays: SetLength keeps elements, assignment shares the array, SetLength unshares it.
// expect: a = [100, 2]
// expect: b = [100, 2, 3]
// expect: c = [100, -1, 3, 0, 0]
// expect: n = 5
// expect: h = 4
// expect: i = 2
var a, b, c: array of Integer; n, h, i: Integer;
begin
  SetLength(a, 3);
  for i := 0 to 2 do a[i] := i + 1;
  b := a;
  b[0] := 100;
  c := a;
  SetLength(c, 5);
  c[1] := -1;
  SetLength(a, 2);
  n := Length(c);
  h := High(c);
end.
