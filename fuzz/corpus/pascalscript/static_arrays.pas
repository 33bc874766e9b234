// Static arrays: bounds, Low/High/Length, two dimensions, arrays of records.
// expect: a = [1, 4, 9, 16, 25]
// expect: g = [[1, 2, 3], [11, 12, 13], [21, 22, 13]]
// expect: r = [(-1, '-2'), (0, '0'), (1, '2')]
// expect: i = 5
// expect: j = 3
// expect: lo = -1
// expect: hi = 3
// expect: len = 5
// expect: sum = 55
type TCell = record v: Integer; s: string; end;
var a: array[1..5] of Integer; g: array[0..2, 1..3] of Integer; r: array[-1..1] of TCell;
  i, j, lo, hi, len, sum: Integer;
begin
  for i := Low(a) to High(a) do a[i] := i * i;
  for i := 0 to 2 do
    for j := 1 to 3 do
      g[i, j] := i * 10 + j;
  for i := -1 to 1 do begin r[i].v := i; r[i].s := IntToStr(i * 2); end;
  lo := Low(r);
  hi := High(g[1]);
  len := Length(a);
  sum := 0;
  for i := 1 to 5 do sum := sum + a[i];
  g[2][3] := g[0, 1] + g[1][2];
end.
