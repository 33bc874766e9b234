{ A block comment
  over lines }
(* Another kind *)
// expect: a = 3
// expect: s = '{not a comment}'
{$I-} // a directive reads as a comment
var a: Integer; s: string;
begin
  a := 1 { inline } + (* and *) 2; // trailing
  s := '{not a comment}';
end.
