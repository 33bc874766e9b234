// An out parameter of a string or record type arrives empty; an Integer keeps its value.
// expect: s = 'filled'
// expect: seen = '[|]'
// expect: r = (7, 'r')
// expect: k = 42
// expect: before = 5
type TRec = record n: Integer; s: string; end;
var s, seen: string; r: TRec; k, before: Integer;
procedure Fill(out t: string; out q: TRec; out m: Integer);
begin
  seen := '[' + t + '|' + q.s + ']';
  before := m;
  t := 'filled';
  q.n := 7;
  q.s := 'r';
  m := 42;
end;
begin
  s := 'old';
  r.n := 1;
  r.s := 'old';
  k := 5;
  Fill(s, r, k);
end.
