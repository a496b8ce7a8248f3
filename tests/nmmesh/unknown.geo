// A surface whose physical name is not of the naming rule.
SetFactory("OpenCASCADE");
Rectangle(1) = {0, 0, 0, 1, 1};
Physical Surface("Iron") = {1};
