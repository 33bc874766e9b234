// Dynamic arrays of strings, of records and of dynamic arrays.
// expect: names = ['x', 'xy']
// expect: items = [('pen', 7), ('pen', 3)]
// expect: grid = [[0], [0, 1], [0, 2, 4]]
// expect: i = 2
// expect: j = 2
type TItem = record name: string; qty: Integer; end;
var names: array of string; items: array of TItem; grid: array of array of Integer; i, j: Integer;
begin
  SetLength(names, 2);
  names[0] := 'x';
  names[1] := names[0] + 'y';
  SetLength(items, 2);
  items[1].name := 'pen';
  items[1].qty := 3;
  items[0] := items[1];
  items[0].qty := 7;
  SetLength(grid, 3);
  for i := 0 to 2 do
  begin
    SetLength(grid[i], i + 1);
    for j := 0 to i do grid[i][j] := i * j;
  end;
end.
