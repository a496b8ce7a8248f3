// A curve whose physical name is not of the naming rule.
SetFactory("OpenCASCADE");
Rectangle(1) = {0, 0, 0, 1, 1};
Physical Surface("M1") = {1};
Physical Curve("Outer") = {1};
