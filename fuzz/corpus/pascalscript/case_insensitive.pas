// Keywords and identifiers ignore case.
// expect: Total = 42
// expect: Name = 'x42'
VAR Total: INTEGER; Name: STRING;
FUNCTION Double(X: integer): Integer; BEGIN result := x * 2; END;
Begin
  TOTAL := double(21);
  name := 'x';
  NAME := Name + IntToStr(total);
END.
