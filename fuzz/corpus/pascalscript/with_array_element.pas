// with on an element of a dynamic array keeps that element while the statement runs.
// fpc: differs: in Free Pascal the element may be freed under the statement.
// expect: d = []
// expect: n = 3
type TRec = record a, b: Integer; end;
var d: array of TRec; n: Integer;
begin
  SetLength(d, 2);
  with d[1] do
  begin
    a := 1;
    SetLength(d, 0);
    b := 2;
    n := a + b;
  end;
end.
