// Format takes numbers, strings, characters and booleans only.
// expect compile error: 6:22 Значение типа "TPoint" нельзя передать в Format
type TPoint = record x, y: Integer; end;
var p: TPoint; s: string;
begin
  s := Format('%d', [p]);
end.
