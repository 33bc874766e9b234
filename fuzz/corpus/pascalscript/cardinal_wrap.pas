// fpc: differs: Free Pascal evaluates Cardinal - 2 in 64 bits; the engine, like Delphi, stays in Cardinal and wraps.
// expect: c = 4294967295
// expect: k = 4294967295
var c: Cardinal; k: Int64;
begin
  c := 1;
  c := c - 2;
  k := c;
end.
