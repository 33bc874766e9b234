// and/or on booleans stop as soon as the result is known.
// expect: calls = 1
// expect: a = False
// expect: b = True
// expect: c = False
// expect: d = True
// expect: e = True
var calls: Integer; a, b, c, d, e: Boolean;
function Touch(v: Boolean): Boolean;
begin
  calls := calls + 1;
  Result := v;
end;
begin
  a := False and Touch(True);
  b := True or Touch(False);
  c := True and Touch(False);
  d := not (a or c) and (b xor c);
  e := (calls > 0) = True;
end.
