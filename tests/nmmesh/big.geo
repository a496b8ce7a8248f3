// 320 x 320 quadrangles: 103,041 nodes, beyond the solver's 100,000.
Point(1) = {0, 0, 0}; Point(2) = {1, 0, 0}; Point(3) = {1, 1, 0}; Point(4) = {0, 1, 0};
Line(1) = {1, 2}; Line(2) = {2, 3}; Line(3) = {3, 4}; Line(4) = {4, 1};
Curve Loop(1) = {1, 2, 3, 4};
Plane Surface(1) = {1};
Transfinite Curve{1, 2, 3, 4} = 321;
Transfinite Surface{1};
Recombine Surface{1};
Physical Surface("M1") = {1};
