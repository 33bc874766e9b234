// FormatFloat: digit placeholders, groups of thousands, exponents, literal
// text and sections for negative values and zero; the program's separators.
// expect: a = '3,14|-3,14|,5|0,063|1 234 567,89|-1 234 568|3|-3|00042'
// expect: b = '1,2E+03|1,23E-4|12,3E+2|1,0E+1|5,0E-1|0E+0'
// expect: c = 'x=2,3|-x=2,3|(2,3)|zero|-2,5 '#234#227
// expect: d = '12-34|1234-56|-5|1,2-5|5,0|5,13|5,10|1 000'
// expect: e = '1,5|0,333333333333333|1'
var a, b, c, d, e: string;
begin
  a := FormatFloat('0.00', 3.14159) + '|' + FormatFloat('0.00', -3.14159) + '|' +
    FormatFloat('#.##', 0.5) + '|' + FormatFloat('0.###', 0.0625) + '|' +
    FormatFloat('#,##0.00', 1234567.891) + '|' + FormatFloat('#,##0', -1234567.5) + '|' +
    FormatFloat('0', 2.5) + '|' + FormatFloat('0', -2.5) + '|' + FormatFloat('00000', 42);
  b := FormatFloat('0.0E+00', 1234.5) + '|' + FormatFloat('0.00E-0', 0.00012345) + '|' +
    FormatFloat('00.0E+0', 1234.5) + '|' + FormatFloat('0.0E+0', 9.99) + '|' +
    FormatFloat('#.0E+0', 0.5) + '|' + FormatFloat('0E+0', 0);
  c := FormatFloat('"x="0.0', 2.25) + '|' + FormatFloat('"x="0.0', -2.25) + '|' +
    FormatFloat('0.0;(0.0)', -2.25) + '|' + FormatFloat('0.0;(0.0);"zero"', 0) + '|' +
    FormatFloat('0.0 Í„', -2.5);
  d := FormatFloat('00-00', 1234) + '|' + FormatFloat('00-00', 123456) + '|' +
    FormatFloat('#-#', 5) + '|' + FormatFloat('0.0-0', 1.25) + '|' + FormatFloat('#0.0#', 5) + '|' +
    FormatFloat('#0.0#', 5.125) + '|' + FormatFloat('0.#0', 5.1) + '|' + FormatFloat('#,##0', 999.5);
  e := FormatFloat('', 1.5) + '|' + FormatFloat('', 1 / 3) + '|' + FormatFloat('0.##', 0.999);
end.
