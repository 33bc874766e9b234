// Assigning a static array copies it, strings inside included.
// expect: a = ['one', 'two', 'three']
// expect: b = ['one', 'TWO', 'three']
// expect: m = [['one', 'two', 'three'], ['one', 'TWO', 'one']]
type TArr = array[1..3] of string;
var a, b: TArr; m: array[1..2] of TArr;
begin
  a[1] := 'one'; a[2] := 'two'; a[3] := 'three';
  b := a;
  b[2] := 'TWO';
  m[1] := a;
  m[2] := b;
  m[2][3] := m[1][1];
end.
