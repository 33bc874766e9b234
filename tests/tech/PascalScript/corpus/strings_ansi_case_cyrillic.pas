// AnsiUpperCase and AnsiLowerCase change Cyrillic letters too (code page 1251),
// UpperCase and LowerCase only Latin ones.
// fpc: differs: Free Pascal's AnsiUpperCase without a widestring manager leaves Cyrillic letters unchanged
// expect: a = #207#208#200#194#197#210', WORLD '#168
// expect: b = #239#240#232#226#229#242', world '#184
// expect: c = #207#240#232#226#229#242', WORLD '#184
var a, b, c: string;
begin
  a := AnsiUpperCase('Привет, World ё');
  b := AnsiLowerCase('ПРИВЕТ, World Ё');
  c := UpperCase('Привет, World ё');
end.
