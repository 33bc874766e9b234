// Calls inside calls and expressions, with strings passing through.
// expect: s = '((BC))6'
// expect: n = 17
var s: string; n: Integer;
function Wrap(const a: string; n: Integer): string;
begin
  if n = 0 then Result := a else Result := '(' + Wrap(a, n - 1) + ')';
end;
function Len(const a: string): Integer; begin Result := Length(a); end;
begin
  s := Wrap(UpperCase(Copy('abcdef', 2, 2)), 2) + IntToStr(Len(Wrap('', 3)));
  n := Len(s) * Len(Trim('  xy ')) + Pos(')', Wrap('q', 1));
end.
