// The conjugate-gradient solver's work arrays and operations.
#pragma once

#include "nmstat.hpp"

namespace solver {

struct iccg_block {
    Vec1<int> nced;               // equation of each node, -1 when eliminated
    Vec1<int> icontm;             // the next place of each row while it is filled
    Vec1<int> iadres;             // row starts; iadres(n + 1) = total + 1
    Vec1<int> imatfi;             // column of each stored term
    Vec1<double> aa;              // the matrix, one value per stored term (summed in 64 bits)
    Vec1<float> xl;               // the factor with the matrix's pattern, when the threshold one fails
    Vec1<double> vdrm, xsol, trab1, trab2, trab3, trab4;
};
extern iccg_block iccg;

// What the last solve measured.
struct iccg_stats_t {
    long factor_terms = 0;   // terms of the incomplete factor, pivots included
    double raise = 0.0;      // the share by which its diagonal was raised
    bool threshold = false;  // the factor by threshold (else the matrix's pattern)
    int coarse = 0;          // corner unknowns of the correction (0: none)
    long coarse_terms = 0;   // terms of their factor
    int iterations = 0;
    std::size_t bytes = 0;   // what the solver held while it iterated
};
extern iccg_stats_t iccg_stats;

// Compresses the constrained store into rows of its lower triangle (a store
// as large as the problem needs), solves, and puts the solution into vv.
void iccgsym(int nno);
// Bytes the solver stores for a problem of nno nodes, at most.
std::size_t iccg_bytes(int nno);
// Factorises (by threshold, else with the matrix's pattern; the diagonal
// raised until it succeeds) and iterates.
void iccgsol(int nequ, double epsmax, const double* aa, const double* b, double* x);
// Incomplete LDL^T with the matrix's sparsity; ier = -i when row i fails.
void mdsldl(int nequ, const int* ligpk, const int* kolpk, const double* sympk, float diamul, float rapmax,
            float* chopk, int& ier);
// Preconditioned conjugate gradients to the relative residual epsmax.
void mdsglt(int nequ, const int* ligpk, const int* kolpk, const float* sympk, const float* chopk, const double* q,
            double epsmax, int mxite, double* r, double* p, double* trv, double* x, double& epseff, int& nite,
            int& ier);
// z = M^-1 r with M = L D L^T.
void mdlsol(int nequ, const int* ligpk, const int* kolpk, const float* chopk, const double* r, double* z);
// q = A p, both triangles from the lower store.
void mdqmul(int nequ, const int* ligpk, const int* kolpk, const double* sympk, const double* p, double* q);
void vdmsad(int n, const double* vect1, double scal, const double* vect2, double* vect3);
void vdscal(int n, const double* vect1, const double* vect2, double& scal);

} // namespace solver
