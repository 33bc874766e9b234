// SetLength shortens a string and lengthens it.
// expect: s = 'abc'
// expect: t = 'xy!?'
// expect: n = 4
var s, t: string; n: Integer;
begin
  s := 'abcdef';
  SetLength(s, 3);
  t := 'xy';
  SetLength(t, 4);
  t[3] := '!';
  t[4] := '?';
  n := Length(t);
end.
