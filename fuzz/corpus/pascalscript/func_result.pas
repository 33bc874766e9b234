// A function returns through Result, through its own name, or through Exit(value).
// expect: a = 12
// expect: b = -1
// expect: c = 1
// expect: d = 14
// expect: s = 'abcdab'
var a, b, c, d: Integer; s: string;
function Twice(n: Integer): Integer; begin Result := n * 2; end;
function Thrice(n: Integer): Integer; begin Thrice := n * 3; end;
function Sign(n: Integer): Integer;
begin
  if n < 0 then Exit(-1);
  if n = 0 then Exit(0);
  Result := 1;
end;
function Build(n: Integer): string;
var i: Integer;
begin
  for i := 1 to n do Result := Result + Chr(Ord('a') + i - 1);
end;
begin
  a := Twice(Thrice(2));
  b := Sign(-5) + Sign(0) * 10;
  c := Sign(7);
  d := Twice(1) + Twice(2) * Thrice(1);
  s := Build(4) + Build(2);
end.
