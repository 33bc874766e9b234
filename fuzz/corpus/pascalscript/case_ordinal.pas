// case with lists, ranges and else, on integers and characters.
// expect: s = '?zoeoeoeoeoTtTt?'
// expect: t = 'VcccV'
// expect: i = 12
// expect: c = 'f'
var s, t: string; i: Integer; c: Char;
begin
  for i := -1 to 12 do
    case i of
      0: s := s + 'z';
      1, 3, 5, 7, 9: s := s + 'o';
      2, 4, 6, 8: s := s + 'e';
      10..11: begin s := s + 'T'; s := s + 't'; end;
    else
      s := s + '?';
    end;
  for c := 'a' to 'f' do
    case c of
      'a', 'e': t := t + 'V';
      'b'..'d': t := t + 'c';
    end;
end.
