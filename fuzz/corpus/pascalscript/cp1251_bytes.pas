// Bytes above 127 (Cyrillic in code page 1251) pass through strings unchanged; UpperCase changes Latin letters only.
// expect: s = #207#240#232'vet'
// expect: u = #207#240#232'VET'
// expect: n = 6
// expect: code = 207
var s, u: string; n, code: Integer;
begin
  s := #207#240#232'vet';
  u := UpperCase(s);
  n := Length(s);
  code := Ord(s[1]);
end.
