// A two-pole reluctance machine (plane, millimetres): a salient rotor with
// curved pole faces, turned by `angle`, in a stator with two salient poles
// and their coils, across an air gap of `gap`.  The physical groups follow
// nmmesh's naming rule: M<material> [S<source>] for surfaces, V<potential>
// for curves.  Material 13 of nmmat.dat is a linear iron (relative
// permeability 1000), material 1 air.
//   nmmesh machine.geo machine --scale 1000 -setnumber gap 0.5 -setnumber angle 30
SetFactory("OpenCASCADE");
DefineConstant[
  gap = {1, Name "Parameters/gap (mm)"},
  angle = {30, Name "Parameters/rotor angle (degrees)"},
  fine = {2, Name "Parameters/elements across the gap"},
  coarse = {5, Name "Parameters/largest element (mm)"}
];
rr = 20;          // rotor radius (pole faces)
rs = rr + gap;    // stator bore (pole faces)
ry = 45;          // yoke inner radius
ro = 60;          // stator outer radius
w = 12;           // half width of the poles
eps = gap / 10;

// rotor: a disc cut to two salient poles along its own x axis
Disk(1) = {0, 0, 0, rr};
Rectangle(2) = {-rr - 1, -w, 0, 2 * rr + 2, 2 * w};
rotor() = BooleanIntersection{ Surface{1}; Delete; }{ Surface{2}; Delete; };
Rotate {{0, 0, 1}, {0, 0, 0}, angle * Pi / 180} { Surface{rotor()}; }

// stator: the yoke and two poles along y, their faces on the bore
Disk(10) = {0, 0, 0, ro};
Disk(11) = {0, 0, 0, ry};
yoke() = BooleanDifference{ Surface{10}; Delete; }{ Surface{11}; Delete; };
Rectangle(12) = {-w, -ry - 1, 0, 2 * w, 2 * ry + 2};
Disk(13) = {0, 0, 0, rs};
poles() = BooleanDifference{ Surface{12}; Delete; }{ Surface{13}; Delete; };
stator() = BooleanUnion{ Surface{yoke()}; Delete; }{ Surface{poles()}; Delete; };

// the coils beside the poles: both poles drive the flux the same way
Rectangle(20) = {w, 26, 0, 10, 12};
Rectangle(21) = {-w - 10, 26, 0, 10, 12};
Rectangle(22) = {w, -38, 0, 10, 12};
Rectangle(23) = {-w - 10, -38, 0, 10, 12};

// the whole disc, its air cut by a circle in the middle of the gap
Disk(30) = {0, 0, 0, ro};
Circle(40) = {0, 0, 0, rr + gap / 2};
BooleanFragments{ Surface{30}; Delete; }{ Surface{stator(), rotor(), 20, 21, 22, 23}; Curve{40}; Delete; }

rot() = Surface In BoundingBox{-rr - eps, -rr - eps, -1, rr + eps, rr + eps, 1};
cp() = Surface In BoundingBox{w - eps, 26 - eps, -1, w + 10 + eps, 38 + eps, 1};
cp() += Surface In BoundingBox{-w - 10 - eps, -38 - eps, -1, -w + eps, -26 + eps, 1};
cm() = Surface In BoundingBox{-w - 10 - eps, 26 - eps, -1, -w + eps, 38 + eps, 1};
cm() += Surface In BoundingBox{w - eps, -38 - eps, -1, w + 10 + eps, -26 + eps, 1};
air() = Surface In BoundingBox{-ry - eps, -ry - eps, -1, ry + eps, ry + eps, 1};
air() -= {rot(), cp(), cm()};
iron() = Surface{:};
iron() -= {air(), rot(), cp(), cm()};
iron() += rot();

Physical Surface("M13") = {iron()};
Physical Surface("M1") = {air()};
Physical Surface("M1 S1") = {cp()};
Physical Surface("M1 S-1") = {cm()};
Physical Curve("V0") = CombinedBoundary{ Surface{:}; };

// small elements in the gap, growing away from it
Field[1] = Distance;
Field[1].CurvesList = {Curve In BoundingBox{-rs - eps, -rs - eps, -1, rs + eps, rs + eps, 1}};
Field[1].NumPointsPerCurve = 400;
Field[2] = Threshold;
Field[2].InField = 1;
Field[2].SizeMin = gap / fine;
Field[2].SizeMax = coarse;
Field[2].DistMin = gap;
Field[2].DistMax = 12;
Background Field = 2;
Mesh.MeshSizeFromPoints = 0;
Mesh.MeshSizeFromCurvature = 0;
Mesh.MeshSizeExtendFromBoundary = 0;
