// Recursive functions.
// expect: f = 6765
// expect: a = 9
// expect: g = 21
// expect: h = 'ACABCBACBABCAC'
var f, a, g: Int64; h: string;
function Fib(n: Integer): Int64;
begin
  if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2);
end;
function Ack(m, n: Integer): Integer;
begin
  if m = 0 then Result := n + 1
  else if n = 0 then Result := Ack(m - 1, 1)
  else Result := Ack(m - 1, Ack(m, n - 1));
end;
function Gcd(a, b: Int64): Int64;
begin
  if b = 0 then Result := a else Result := Gcd(b, a mod b);
end;
function Hanoi(n: Integer; a, b, c: string): string;
begin
  if n = 0 then Result := '' else Result := Hanoi(n - 1, a, c, b) + a + c + Hanoi(n - 1, b, a, c);
end;
begin
  f := Fib(20);
  a := Ack(2, 3);
  g := Gcd(1071, 462);
  h := Hanoi(3, 'A', 'B', 'C');
end.
