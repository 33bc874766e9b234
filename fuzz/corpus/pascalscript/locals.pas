// Locals start at zero on every call and hide globals of the same name.
// fpc: differs: Free Pascal leaves local integers uninitialised; the engine starts every variable at zero.
// expect: x = 100
// expect: first = 5
// expect: second = 7
// expect: s = 'aa'
var x, first, second: Integer; s: string;
function Counter(add: Integer): Integer;
var x: Integer; t: string;
begin
  x := x + add;
  t := t + 'a';
  s := s + t;
  Result := x;
end;
begin
  x := 100;
  first := Counter(5);
  second := Counter(7);
end.
