// Leaving loops, case and with statements early, with strings in flight.
// fpc: objfpc
// expect: log = 'two,w3,'
// expect: i = 1
// expect: recs = [('r0', 0), ('r1', 5)]
type TRec = record s: string; n: Integer; end;
var log: string; i: Integer; recs: array of TRec;
function Pick(k: Integer): string;
var w: string;
begin
  w := 'w' + IntToStr(k);
  case w of
    'w1': Exit('one');
    'w2': Result := 'two';
  else
    Result := w;
  end;
end;
begin
  for i := 1 to 5 do
  begin
    case Pick(i) of
      'one': Continue;
      'w4': Break;
    end;
    log := log + Pick(i) + ',';
  end;
  SetLength(recs, 2);
  for i := 0 to 1 do
    with recs[i] do
    begin
      s := 'r' + IntToStr(i);
      if i = 0 then Continue;
      n := 5;
    end;
end.
