// Copy and Pos, including out-of-range arguments.
// expect: a = 'bcd'
// expect: b = 'abc'
// expect: c = 'ef'
// expect: d = ''
// expect: e = ''
// expect: f = 'abcdef'
// expect: p1 = 3
// expect: p2 = 0
// expect: p3 = 0
// expect: p4 = 0
var a, b, c, d, e, f: string; p1, p2, p3, p4: Integer;
begin
  a := Copy('abcdef', 2, 3);
  b := Copy('abcdef', 0, 3);
  c := Copy('abcdef', 5, 100);
  d := Copy('abcdef', 7, 1);
  e := Copy('abcdef', 3, -1);
  f := Copy('abcdef', 1, 6);
  p1 := Pos('cd', 'abcdef');
  p2 := Pos('x', 'abcdef');
  p3 := Pos('', 'abc');
  p4 := Pos('abc', 'ab');
end.
