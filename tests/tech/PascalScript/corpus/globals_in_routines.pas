// Routines read and change global scalars, strings, records and arrays.
// expect: count = 4
// expect: log = '123'
// expect: r = (3, 'rrr')
// expect: a = [3, 6, 9, 12]
// expect: d = ['1', '12', '123']
// expect: i = 4
type TRec = record n: Integer; s: string; end;
var count: Integer; log: string; r: TRec; a: array[1..4] of Integer; d: array of string; i: Integer;
procedure Fill;
begin
  for i := 1 to 4 do a[i] := i * count;
  r.n := r.n + 1;
  r.s := r.s + 'r';
  log := log + IntToStr(count);
  SetLength(d, Length(d) + 1);
  d[High(d)] := log;
  count := count + 1;
end;
begin
  count := 1;
  Fill;
  Fill;
  Fill;
end.
