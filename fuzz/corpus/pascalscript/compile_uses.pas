// Units cannot be used.
// expect compile error: 4:6 Unit "Classes" not found.
program P;
uses Classes;
begin
end.
