// Second-order elements: integration rules, shape functions and assembly.
#pragma once

#include "nmstat.hpp"

namespace solver {

// Integration rules and the shape data at one point (64-bit).
struct matriz2_block {
    double tri7[7][3];   // 7-point triangle rule: u, v, weight
    double tri3[3][3];   // 3-point triangle rule (defined, not used)
    double quad4[4][3];  // 2 x 2 Gauss rule
    double dnu[8], dnv[8], xp[8], yp[8], pn[8], dnx[8], dny[8];
    double xj[2][2];
};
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
