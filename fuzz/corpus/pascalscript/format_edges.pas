var s: string; i: Integer;
begin
  s := Format('%-*.*f|%2:s|%*:d|%.*s|%-0d|%.d|%%%|%5%', [-12, -3, 2.5, 'x', 4, -1, 'abc', 7]);
  s := Format('%.99999999999999x %.18n %.0u %.-5d', [1, 123456789012345678.0, 0, 5]);
  for i := 1 to 50 do s := Format('%s%s', [s, s]);
  s := FormatFloat('"unterminated', 1) + FormatFloat(';;;', -1) + FormatFloat('E+', 0);
  s := FormatFloat('#,##0.00E+0000;-0e-0;', 1e300) + FormatFloat('0.' + StringOfChar('#', 400), 1 / 3);
  s := FormatFloat(StringOfChar('0', 400) + ',.' + StringOfChar('0', 400), -4.9e-324);
  s := IntToHex(-9223372036854775807 - 1, 17) + IntToHex(Max(-1, Min(2, 3)), 0);
  s := TrimLeft(#0#0) + TrimRight('') + AnsiLowerCase(#192#255#168#184) + AnsiUpperCase(#224'z');
end.
