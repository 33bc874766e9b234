// Comparisons of integers, floats, characters, strings and booleans.
// expect: r1 = True
// expect: r2 = True
// expect: r3 = True
// expect: r4 = True
// expect: r5 = True
// expect: r6 = True
// expect: r7 = True
// expect: r8 = True
// expect: r9 = True
// expect: r10 = True
// expect: i = 5
// expect: x = 5
// expect: s = 'abc'
var r1, r2, r3, r4, r5, r6, r7, r8, r9, r10: Boolean; i: Integer; x: Double; s: string;
begin
  i := 5; x := 5.0; s := 'abc';
  r1 := i = x;
  r2 := i < 6;
  r3 := 'a' < 'b';
  r4 := s < 'abd';
  r5 := s > 'ab';
  r6 := s = 'abc';
  r7 := 'B' < 'a';
  r8 := False < True;
  r9 := s <> 'ABC';
  r10 := (i >= 5) and (x <= 5) and (-1 < 0);
end.
