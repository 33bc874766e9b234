// Every global starts at zero, empty or False.
// expect: i = 0
// expect: k = 0
// expect: x = 0
// expect: s = ''
// expect: c = #0
// expect: b = False
// expect: col = Red
// expect: r = (0, '')
// expect: a = [0, 0]
// expect: d = []
type TRec = record i: Integer; s: string; end; TColor = (Red, Green);
var i: Integer; k: Int64; x: Double; s: string; c: Char; b: Boolean; col: TColor; r: TRec;
  a: array[1..2] of Integer; d: array of string;
begin
end.
