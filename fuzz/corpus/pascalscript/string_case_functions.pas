// A function result used directly: indexing a returned string and a returned array.
// expect: c = 'y'
// expect: n = 11
// expect: r = 'yzxyz'
type TArr = array of Integer;
var c: Char; n: Integer; r: string;
function Make(k: Integer): TArr;
var i: Integer;
begin
  SetLength(Result, k);
  for i := 0 to k - 1 do Result[i] := i * i;
end;
function Word3: string; begin Result := 'xyz'; end;
begin
  c := Word3[2];
  n := Make(5)[3] + Length(Make(2));
  r := Copy(Word3, 2, 5) + Word3;
end.
