// The C-core electromagnet of the demo (plane, millimetres), as a Gmsh
// model: a soft-iron C (material 2) with a 5 mm gap, two coil sides of
// source 1 carrying opposite currents, air (material 1) in a 240 mm box
// whose sides are held at A = 0.  The coil sides are 42.5 mm tall, as the
// grid lines of the demo's structured C-core make them.
//   nmmesh ccore.geo ccoreg --scale 1000 [-setnumber size 2]
SetFactory("OpenCASCADE");
DefineConstant[
  size = {2.5, Name "Parameters/element size in the core (mm)"},
  outer = {12, Name "Parameters/element size at the box (mm)"}
];
Rectangle(1) = {-120, -120, 0, 240, 240};
Rectangle(2) = {-60, -60, 0, 120, 120};
Rectangle(3) = {-40, -40, 0, 80, 80};
Rectangle(4) = {40, -2.5, 0, 20, 5};
core() = BooleanDifference{ Surface{2}; Delete; }{ Surface{3, 4}; Delete; };
h = 21.25;   // half height of the coil sides
Rectangle(5) = {-40, -h, 0, 20, 2 * h};
Rectangle(6) = {-80, -h, 0, 20, 2 * h};
BooleanFragments{ Surface{1}; Delete; }{ Surface{core(), 5, 6}; Delete; }

e = 1e-3;
plus() = Surface In BoundingBox{-40 - e, -h - e, -1, -20 + e, h + e, 1};
minus() = Surface In BoundingBox{-80 - e, -h - e, -1, -60 + e, h + e, 1};
iron() = Surface In BoundingBox{-60 - e, -60 - e, -1, 60 + e, 60 + e, 1};
iron() -= Surface In BoundingBox{-40 - e, -40 - e, -1, 40 + e, 40 + e, 1};
iron() -= Surface In BoundingBox{40 - e, -2.5 - e, -1, 60 + e, 2.5 + e, 1};
air() = Surface{:};
air() -= {iron(), plus(), minus()};

Physical Surface("M2") = {iron()};
Physical Surface("M1") = {air()};
Physical Surface("M1 S1") = {plus()};
Physical Surface("M1 S-1") = {minus()};
Physical Curve("V0") = CombinedBoundary{ Surface{:}; };

// elements of `size` within the core and the gap, growing to `outer`
Field[1] = Box;
Field[1].VIn = size;
Field[1].VOut = outer;
Field[1].XMin = -82; Field[1].XMax = 62;
Field[1].YMin = -62; Field[1].YMax = 62;
Field[1].Thickness = 40;
Background Field = 1;
Mesh.MeshSizeFromPoints = 0;
Mesh.MeshSizeFromCurvature = 0;
Mesh.MeshSizeExtendFromBoundary = 0;
