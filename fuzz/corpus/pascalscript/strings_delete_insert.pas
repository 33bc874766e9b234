// Delete and Insert, including out-of-range positions.
// expect: a = 'adef'
// expect: b = 'abcdef'
// expect: c = 'abcd'
// expect: d = ''
// expect: e = 'aXYbc'
// expect: f = 'XYabc'
// expect: g = 'abcXY'
var a, b, c, d, e, f, g: string;
begin
  a := 'abcdef'; Delete(a, 2, 2);
  b := 'abcdef'; Delete(b, 0, 2);
  c := 'abcdef'; Delete(c, 5, 100);
  d := 'abcdef'; Delete(d, 1, 6);
  e := 'abc'; Insert('XY', e, 2);
  f := 'abc'; Insert('XY', f, 0);
  g := 'abc'; Insert('XY', g, 10);
end.
