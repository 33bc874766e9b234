// Format with strings, characters and floats: %s with widths and the most
// characters kept, %f and %n rounded half away from zero with the program's
// separators (a comma before the fraction, a blank between thousands).
// expect: a = '[abc] [  abc] [abc  ] [ab] [Z]'
// expect: b = '3,14|3|0,3|0,063|   -3,14|3,14    |'
// expect: c = '1 234 567,89|1 234 567,9|-1 234,50|1 000'
// expect: d = '[    3,1416] [1 234,50  ] [   2,500]'
// expect: e = 'x = 7, y = 2,5, name = '#234#238#242
// expect: ch = 'Z'
// expect: x = 7
// expect: y = 2.5
// expect: s = #234#238#242
var a, b, c, d, e: string; ch: Char; x: Integer; y: Double; s: string;
begin
  ch := 'Z';
  a := Format('[%s] [%5s] [%-5s] [%.2s] [%s]', ['abc', 'abc', 'abc', 'abc', ch]);
  b := Format('%f|%.0f|%.1f|%.3f|%8.2f|%-8.2f|', [3.14159, 2.5, 0.25, 0.0625, -3.14159, 3.14159]);
  c := Format('%n|%.1n|%n|%.0n', [1234567.891, 1234567.891, -1234.5, 999.5]);
  d := Format('[%10.4f] [%-10.2n] [%*.*f]', [3.14159, 1234.5, 8, 3, 2.5]);
  x := 7; y := 2.5; s := 'кот';
  e := Format('x = %d, y = %.1f, name = %s', [x, y, s]);
end.
