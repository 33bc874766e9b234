// Enumerations: ordinal values, Succ/Pred, comparison, Low/High and case.
// expect: c = Green
// expect: d = Blue
// expect: lo = Red
// expect: hi = Black
// expect: n = 22
// expect: s = 'green or blue'
// expect: b = True
type TColor = (Red, Green, Blue, Black);
var c, d, lo, hi: TColor; n: Integer; s: string; b: Boolean;
begin
  c := Green;
  d := Succ(c);
  n := Ord(d) * 10 + Ord(Pred(Black));
  lo := Low(TColor);
  hi := High(TColor);
  b := (c < d) and (d <> Red);
  case d of
    Red: s := 'red';
    Green, Blue: s := 'green or blue';
  else
    s := 'other';
  end;
end.
