// A strip 0..100 x 0..40 (millimetres) with a conductor near its left
// side; the right side is the periodic image of the left, A = 0 at the
// bottom.  With -setnumber anti 1 the pairs are anti-periodic.
DefineConstant[ anti = {0, Name "anti-periodic"} ];
SetFactory("OpenCASCADE");
Rectangle(1) = {0, 0, 0, 100, 40};
Rectangle(2) = {10, 15, 0, 10, 10};
BooleanFragments{ Surface{1}; Delete; }{ Surface{2}; Delete; }
e = 1e-3;
left() = Curve In BoundingBox{-e, -e, -1, e, 40 + e, 1};
right() = Curve In BoundingBox{100 - e, -e, -1, 100 + e, 40 + e, 1};
bottom() = Curve In BoundingBox{-e, -e, -1, 100 + e, e, 1};
Periodic Curve{right()} = {left()} Translate{100, 0, 0};
cond() = Surface In BoundingBox{10 - e, 15 - e, -1, 20 + e, 25 + e, 1};
air() = Surface{:};
air() -= cond();
Physical Surface("M1") = {air()};
Physical Surface("M1 S1") = {cond()};
Physical Curve("V0") = {bottom()};
If (anti)
  Physical Curve("ANTI") = {right()};
EndIf
Mesh.MeshSizeMax = 4;
