// case on strings.
// fpc: objfpc
// expect: s = ''
// expect: r = '122?'
// expect: i = 4
var s, r: string; i: Integer;
begin
  for i := 1 to 4 do
  begin
    case i of 1: s := 'one'; 2: s := 'two'; 3: s := 'zwei'; 4: s := ''; end;
    case s of
      'one': r := r + '1';
      'two', 'zwei': r := r + '2';
    else
      r := r + '?';
    end;
  end;
end.
