// The demo's C-core as an actuator (plane, millimetres): the right limb of
// the soft-iron C (material 2) is a separate armature, `gap` millimetres
// from the ends of the C's arms.  Two coil sides of source 1 around the
// left limb carry opposite currents; air (material 1) fills a 240 mm box
// whose sides are held at A = 0.  The elements in the two gaps are a
// quarter of the gap, growing to `size` in the iron and `outer` at the box.
//   nmmesh ccore_gap.geo actuator --scale 1000 -setnumber gap 1
SetFactory("OpenCASCADE");
DefineConstant[
  gap = {1, Name "Parameters/gap between the arms and the armature (mm)"},
  across = {2, Name "Parameters/elements across the gap"},
  size = {4, Name "Parameters/element size in the core (mm)"},
  outer = {15, Name "Parameters/element size at the box (mm)"}
];
Rectangle(1) = {-120, -120, 0, 240, 240};
Rectangle(2) = {-60, -60, 0, 100, 120};
Rectangle(3) = {-40, -40, 0, 80, 80};
core() = BooleanDifference{ Surface{2}; Delete; }{ Surface{3}; Delete; };
Rectangle(4) = {40 + gap, -60, 0, 20, 120};
h = 21.25;   // half height of the coil sides
Rectangle(5) = {-40, -h, 0, 20, 2 * h};
Rectangle(6) = {-80, -h, 0, 20, 2 * h};
BooleanFragments{ Surface{1}; Delete; }{ Surface{core(), 4, 5, 6}; Delete; }

e = 1e-3;
plus() = Surface In BoundingBox{-40 - e, -h - e, -1, -20 + e, h + e, 1};
minus() = Surface In BoundingBox{-80 - e, -h - e, -1, -60 + e, h + e, 1};
iron() = Surface In BoundingBox{-60 - e, -60 - e, -1, 40 + e, 60 + e, 1};
iron() -= Surface In BoundingBox{-40 - e, -40 - e, -1, 40 + e, 40 + e, 1};
armature() = Surface In BoundingBox{40 + gap - e, -60 - e, -1, 60 + gap + e, 60 + e, 1};
air() = Surface{:};
air() -= {iron(), armature(), plus(), minus()};

Physical Surface("M2") = {iron(), armature()};
Physical Surface("M1") = {air()};
Physical Surface("M1 S1") = {plus()};
Physical Surface("M1 S-1") = {minus()};
Physical Curve("V0") = CombinedBoundary{ Surface{:}; };

fine = gap / across < size ? gap / across : size;
// fine in the two gaps, `size` around the core and the armature, `outer` at the box
Field[1] = Box;
Field[1].VIn = size;
Field[1].VOut = outer;
Field[1].XMin = -82; Field[1].XMax = 62 + gap + 8;
Field[1].YMin = -70; Field[1].YMax = 70;
Field[1].Thickness = 40;
Field[2] = Box;
Field[2].VIn = fine;
Field[2].VOut = size;
Field[2].XMin = 40 - gap; Field[2].XMax = 40 + 2 * gap;
Field[2].YMin = 38; Field[2].YMax = 62;
Field[2].Thickness = 6;
Field[3] = Box;
Field[3].VIn = fine;
Field[3].VOut = size;
Field[3].XMin = 40 - gap; Field[3].XMax = 40 + 2 * gap;
Field[3].YMin = -62; Field[3].YMax = -38;
Field[3].Thickness = 6;
Field[4] = Min;
Field[4].FieldsList = {1, 2, 3};
Background Field = 4;
Mesh.MeshSizeFromPoints = 0;
Mesh.MeshSizeFromCurvature = 0;
Mesh.MeshSizeExtendFromBoundary = 0;
