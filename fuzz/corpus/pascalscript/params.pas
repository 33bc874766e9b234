// Value, const, var and out parameters.
// expect: x = 10
// expect: y = 6
// expect: z = 42
// expect: s = 'abab+'
// expect: p = (2, 1)
type TPair = record a, b: Integer; end;
var x, y, z: Integer; s: string; p: TPair;
procedure ByValue(v: Integer); begin v := v * 2; x := v; end;
procedure ByConst(const t: string); begin s := t + t; end;
procedure ByVar(var v: Integer; var t: string); begin v := v + 1; t := t + '+'; end;
procedure ByOut(out v: Integer); begin v := 42; end;
procedure SwapPair(var q: TPair); var t: Integer; begin t := q.a; q.a := q.b; q.b := t; end;
begin
  y := 5;
  ByValue(y);
  ByConst('ab');
  ByVar(y, s);
  ByOut(z);
  p.a := 1; p.b := 2;
  SwapPair(p);
end.
