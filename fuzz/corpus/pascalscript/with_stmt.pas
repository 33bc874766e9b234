// with opens the fields of a record; the innermost with wins.
// expect: o = (1, (2, 20), 'o')
// expect: arr = [(0, (1, 100), '1'), (0, (2, 200), '2')]
// expect: i = 2
type
  TInner = record x, y: Integer; end;
  TOuter = record x: Integer; inner: TInner; name: string; end;
var o: TOuter; arr: array[1..2] of TOuter; i: Integer;
begin
  with o do
  begin
    x := 1;
    name := 'o';
    with inner do
    begin
      x := 2;
      y := x * 10;
    end;
  end;
  for i := 1 to 2 do
    with arr[i], inner do
    begin
      x := i;
      y := i * 100;
      name := IntToStr(i);
    end;
end.
