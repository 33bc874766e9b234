// Records hold fields by value, and nested records too.
// expect: p = (1, 2)
// expect: q = (10, 2)
// expect: l = ((1, 2), (10, 2), 'L1')
// expect: m = ((1, 2), (10, 99), 'L1!')
// expect: d = 108
type
  TPoint = record x, y: Integer; end;
  TLine = record a, b: TPoint; name: string; end;
var p, q: TPoint; l, m: TLine; d: Integer;
begin
  p.x := 1; p.y := 2;
  q := p;
  q.x := 10;
  l.a := p;
  l.b := q;
  l.name := 'L1';
  m := l;
  m.name := m.name + '!';
  m.b.y := 99;
  d := l.b.x - l.a.x + m.b.y;
end.
