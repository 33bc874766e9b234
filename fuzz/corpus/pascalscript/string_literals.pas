// Quotes, character codes and their concatenation.
// expect: a = 'it''s'
// expect: b = 'line1'#13#10'line2'
// expect: c = 'ABC'
// expect: d = ''''
// expect: e = 'A'
// expect: n = 12
var a, b, c, d: string; e: Char; n: Integer;
begin
  a := 'it''s';
  b := 'line1'#13#10'line2';
  c := #$41#66'C';
  d := '''';
  e := #65;
  n := Length(b);
end.
