// for loops count up or down; bounds are taken once; an empty range runs nothing.
// expect: i = 7
// expect: n = 2
// expect: sum = 15
// expect: count = 6
// expect: s = '10987'
// expect: b = 255
var i, n, sum, count: Integer; s: string; b: Byte;
begin
  n := 5;
  for i := 1 to n do
  begin
    sum := sum + i;
    n := 2;
  end;
  for i := 10 downto 7 do s := s + IntToStr(i);
  for i := 5 to 4 do count := count + 1;
  for i := 3 downto 4 do count := count + 1;
  for b := 250 to 255 do count := count + 1;
end.
