// FormatFloat rounds as every number text of the program: 15 significant
// digits, then halves away from zero; a value that rounds to zero has no sign.
// fpc: differs: Free Pascal rounds on the 18 digits of its extended type (1.005 gives 1,00) and keeps the sign of -0,0
// expect: a = '1,01|2,68|0,4|0,3|0,0|0,063|3|-3|1 234 567 890 123,13'
var a: string;
begin
  a := FormatFloat('0.00', 1.005) + '|' + FormatFloat('0.00', 2.675) + '|' +
    FormatFloat('0.0', 0.35) + '|' + FormatFloat('0.0', 0.25) + '|' + FormatFloat('0.0', -0.04) + '|' +
    FormatFloat('0.000', 0.0625) + '|' + FormatFloat('0', 2.5) + '|' + FormatFloat('0', -2.5) + '|' +
    FormatFloat('#,##0.00', 1234567890123.125);
end.
