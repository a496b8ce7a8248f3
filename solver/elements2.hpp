// Second-order elements: integration rules, shape functions and assembly.
#pragma once

#include "nmstat.hpp"
#include "mesh2/shape.hpp"

namespace solver {

// Integration rules and the shape data at one point (64-bit).
struct matriz2_block : mesh2::IntegrationRules<double>, mesh2::ShapeData<double> {};
extern matriz2_block matriz2;

void defint();
// Shape data of the 6-node triangle at (u, v) and of the 8-node
// quadrilateral at (xi, eta), for the nodes in matriz2.xp/yp.
void dnxy3(double u, double v, double& detj);
void dnxy4(double xi, double eta, double& detj);
// Negative gradient of the potential at the current point.
void gradsec(int ikind, int iaxe, int n68, const int* nn, double ynono, double& hx, double& hy);
void ssfrsec(const int* nn, int n68, const double ee[8][8], const double* ccj, const double* ccp, int irep,
             int nonper);
void nrsfsec(const int* nn, int n68, const double ee[8][8], const double eej[8][8], const double* ccj,
             const double* ccp, int irep, int nonper);
void formsec(int nel, int irep, int ikind, int mint, int nrtip, int iaxe, int iternr, int nonper);

} // namespace solver
