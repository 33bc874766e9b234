// TrimLeft and TrimRight remove blanks and control characters at one end;
// AnsiUpperCase and AnsiLowerCase change Latin letters as UpperCase does.
// expect: a = '[a b  ] [  a b] [x'#0'] [x]'
// expect: b = 'MIXED 1|mixed 1'
var a, b: string;
begin
  a := '[' + TrimLeft('  a b  ') + '] [' + TrimRight('  a b  ') + '] [' + TrimLeft(#9#10' x'#0) +
    '] [' + TrimRight('x '#0#9) + ']';
  b := AnsiUpperCase('MiXeD 1') + '|' + AnsiLowerCase('MiXeD 1');
end.
