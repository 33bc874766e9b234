// UpperCase and LowerCase change Latin letters only; Trim removes blanks and control characters.
// expect: a = 'HELLO, WORLD 1'
// expect: b = 'mixed'
// expect: c = 'a b'
// expect: d = 'x'
// expect: e = '*****'
// expect: f = ''
var a, b, c, d, e, f: string;
begin
  a := UpperCase('Hello, World 1');
  b := LowerCase('MiXeD');
  c := Trim('  a b  ');
  d := Trim(#9#13#10' x'#9);
  e := StringOfChar('*', 5);
  f := StringOfChar('x', 0) + Trim('   ');
end.
