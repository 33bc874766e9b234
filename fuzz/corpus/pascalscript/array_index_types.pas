// Arrays indexed by characters, enumerations and booleans.
// expect: letters = [0, 1, 40, 3, 4]
// expect: days = ['0!', '1!', '2!']
// expect: flags = ['n', 'y']
// expect: c = 'e'
// expect: d = Wed
type TDay = (Mon, Tue, Wed);
var letters: array['a'..'e'] of Integer; days: array[TDay] of string; flags: array[Boolean] of Char;
  c: Char; d: TDay;
begin
  for c := 'a' to 'e' do letters[c] := Ord(c) - Ord('a');
  for d := Mon to Wed do days[d] := IntToStr(Ord(d)) + '!';
  flags[False] := 'n';
  flags[True] := 'y';
  letters['c'] := letters['e'] * 10;
end.
