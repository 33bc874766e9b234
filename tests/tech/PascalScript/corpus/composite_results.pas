// Functions return records, static arrays and dynamic arrays; records and arrays pass by value.
// expect: p = (1, 2, 'P1')
// expect: q = (11, 2, 'P1P10')
// expect: t = [1, 2, 3]
// expect: u = [2, 4, 6]
// expect: l = ['a', 'b', 'c']
// expect: n = 24
type
  TPoint = record x, y: Integer; name: string; end;
  TTriple = array[1..3] of Integer;
  TList = array of string;
var p, q: TPoint; t, u: TTriple; l: TList; n: Integer;
function MakePoint(x, y: Integer): TPoint;
begin
  Result.x := x;
  Result.y := y;
  Result.name := 'P' + IntToStr(x);
end;
function Doubled(a: TTriple): TTriple;
var i: Integer;
begin
  for i := 1 to 3 do a[i] := a[i] * 2;
  Result := a;
end;
function Names(k: Integer): TList;
var i: Integer;
begin
  SetLength(Result, k);
  for i := 0 to k - 1 do Result[i] := Chr(Ord('a') + i);
end;
procedure Move(var pt: TPoint; const by: TPoint);
begin
  pt.x := pt.x + by.x;
  pt.name := pt.name + by.name;
end;
begin
  p := MakePoint(1, 2);
  q := p;
  Move(q, MakePoint(10, 0));
  t[1] := 1; t[2] := 2; t[3] := 3;
  u := Doubled(t);
  l := Names(3);
  n := MakePoint(7, 8).y + Doubled(u)[3] + Length(Names(4));
end.
