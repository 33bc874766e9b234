// expect: a = 7
// expect: b = 800
// expect: i = 5
// expect: s = 'x12345678910'
// expect: f = 0.333333333333333
// expect: p = (3, 14)
// expect: arr = [1, 4, 9, 16, 25]
// expect: d = ['a', '', 'x12345678910!']
program Test;
const N = 10;
type TPoint = record x, y: Integer; end;
var a, b, i: Integer; s: string; f: Double; p: TPoint; arr: array[1..5] of Integer; d: array of string;
function Fact(n: Integer): Int64;
begin
  if n <= 1 then Result := 1 else Result := n * Fact(n - 1);
end;
procedure Swap(var x, y: Integer);
var t: Integer;
begin t := x; x := y; y := t; end;
begin
  a := 2 + 3;
  b := 7;
  Swap(a, b);
  s := 'x';
  for i := 1 to N do s := s + IntToStr(i);
  f := 1 / 3;
  p.x := 3; p.y := a * 2;
  for i := 1 to 5 do arr[i] := i * i;
  SetLength(d, 3); d[0] := 'a'; d[2] := s + '!';
  b := Fact(10) mod 1000;
end.
