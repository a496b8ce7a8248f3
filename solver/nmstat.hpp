// The static field solver's operations, in the order a run calls them.
#pragma once

#include "blocks.hpp"
#include "files/problem.hpp"

#include <cstddef>
#include <ios>
#include <string>
#include <vector>

struct cholmod_common_struct;

namespace solver {

// Run options and problem scalars, held by the main routine.
struct Run {
    // problem
    int nno = 0, nel = 0, nfron = 0, irep = 0, nonper = 0, nreg = 0, krep = 0;
    std::streamoff results_at = 0;  // where the problem data end in the file
    // options
    int ikind = 0;     // 0 scalar potential, 1 vector potential
    int iaxe = 0;      // 0 plane, 1 axisymmetric (y is the radius)
    int nrtip = 0;     // 0 linear, 2 Newton-Raphson, 1 successive approximation
    int niter = 0;
    float err = 0.0f;
    int igauss = 0;    // 1 banded Gauss elimination, 0 conjugate gradients
    int iterm = 0;
    int ncle = 10;
    Vec1<int> imaaux{files::max_materials};
    int mb = 0;
    // iteration
    float facres = 0.0f, facnr = 1.0f;
    int iternr = 4, mint = 0, iverif = 0, ictr = 1;
};

// ---- start-up and options (driver.cpp) ----
// One solution from the banner to the stored results.  False when the
// matrix store is too small (" Matrix Size Exceded" was reported).
bool run(Run& r);
// Clears every block: a fresh start for the next problem (tests).
void reset_blocks();
void banner();
void choose_potential(Run& r);
void ask_options(Run& r);
bool memory_check(const Run& r);   // false: " Matrix Size Exceded" was reported
// Bytes the solver chosen stores for the problem, and the most the machine
// can hold (the memory it has, or less under a limit set for the process;
// tests lower it with memory_limit).
std::size_t solver_bytes(const Run& r);
std::size_t machine_bytes();
extern std::size_t memory_limit;
void iterate(Run& r);
[[noreturn]] void finish(int status = 0);

// ---- loading (loading.cpp) ----
void nomarq();
void datain(Run& r);
// The solver's tables from the problem file's blocks, with the messages
// printed for them (counts, scale, limits, periodic case).
void load_tables(const files::ProblemData& p, Run& r);
// The mesh in the screen window until one pointer or key event (meshplot.cpp).
void mesh_plot(const Run& r);
void datafon(int nel, int iterm, int ncle);
int band(int nel, int irep, int nno);

// ---- second-order mesh (secondorder.cpp; the mesh itself in mesh2) ----
// Points of the boundary lines remembered across the conversion.
struct changebc_block {
    std::vector<int> ibcmemo;          // ibcmemo[i]: first point of line i; ibcmemo[i + 1]: one past its last
    std::vector<float> xmemo, ymemo;   // points, 1-based positions stored from index 0
    std::vector<float> xme1, yme1, xme2, yme2;  // remembered positions of the pairs' nodes
};
extern changebc_block changebc;
void confmemo(int nfron);
void confrecu(int nfron, int nno);
// Converts the loaded first-order mesh to second order and finds the
// boundary lines again.
void second_order(Run& r);

// ---- periodic pairs (periodic.cpp) ----
int cherch(int ij, int irep);
// Equation numbers of an element's nodes: the node itself, or its pair's
// first node; sign -1 for a replaced node in the anti-periodic case.
void element_equations(int n, const int* nodes, int irep, int nonper, int* eq, float* sign);
// The same by a search of the pairs in table order (the reference).
int cherch_linear(int ij, int irep);
// The pair table was replaced: the partner table is built again.
void pairs_changed();
// Remembers the pairs' positions, with a pair of mid-side nodes between
// consecutive pairs; irep becomes the count of the expanded list.
void perimemo(int& irep);
// Finds the remembered pairs under the second-order numbering; a pair one of
// whose nodes is not found is left out (irep counts those kept).
void perirecu(int& irep, int nno);

// ---- material law (material.cpp) ----
// The material of element i, loaded from the library on first use.
int material_of(int i);
void perm(int i, float hx, float hy, float& xmu, float& dxmu, int ikind, int nrtip,
          float& xcond, float& xvelx, float& xvely);

// Forgets which B-H curves were checked (a fresh run).
void reset_material_checks();

// ---- Newton-Raphson passes (newton.cpp) ----
void nrctrb(int i1, int i2, int i3, float ee[3][3], float eej[3][3], float xmu, float dxmu, int ikind, int iaxe);
void nrssfr(int i1, int i2, int i3, const float ee[3][3], const float eej[3][3], int irep, int nonper);
void nrfron(int nfron, int nno, int mb);

// ---- element matrices and sources (elements.cpp) ----
void form(int nel, int irep, int ikind, int mint, int nrtip, int iaxe, int iternr, int nonper);
void contrb(int i1, int i2, int i3, float ee[3][3], float xmu, int ikind, int iaxe);
void densj(int nel, int mint, int nrtip, int iaxe, int iternr, int irep, int nonper, int iterm);
void ima(int nel, int iaxe, int irep, int nonper, int mint, int nrtip, int iternr);
void grad(int i1, int i2, int i3, float& hx, float& hy, int ikind, int iaxe);

// ---- the system's store, imposed values (store.cpp) ----
// The pattern of the store from the elements (equation numbers as the
// periodic pairs give them); every diagonal is in it.
void store_pattern(int nel, int irep, int nno);
// A store holding the whole band of half width mb (tests and benchmarks).
void store_band(int nno, int mb);
// Bytes the store takes.
std::size_t store_bytes();
void zero(int nno, int mb);
void ssform(int i1, int i2, int i3, const float ee[3][3], int irep, int nonper);
// Clears the row and column of node c; with carry, vdr(k) -= entry (k, c)·b
// for each neighbour k first.
void clear_node(int c, float b, bool carry);
void cofron(int nfron, int nno, int iaxe, int ikind, int iterm, int mb);
void nulper(int irep);

// ---- the direct solver (factor.cpp) ----
// Starts a CHOLMOD workspace the way every solver of the run uses one: its
// OpenMP regions on the calling thread, its own printing off.
void cholmod_begin(cholmod_common_struct& c);
// The elimination ordering and the factor's size for the store's pattern,
// made once before the first pass; false when it cannot be made.
bool gauss_analyse(int nno);
// Bytes the direct solver keeps beside the store (factor, its matrix, the copy
// and the vectors of the refinement), once analysed.
std::size_t gauss_bytes();
// What the last analysis and factorisation measured.
struct gauss_stats_t {
    double lnz = 0.0;      // terms of the factor
    double anz = 0.0;      // terms of the lower triangle of the matrix
    double flops = 0.0;    // floating-point operations of the factorisation
    bool supernodal = false;
    bool ldl = false;      // a factorisation without square roots was needed
    int ordering = -1;     // the ordering method kept
};
extern gauss_stats_t gauss_stats;
// Frees the factor and the analysis.
void gauss_release();
// Keeps a copy of the system, factorises it in the solver's ordering, solves
// and refines the solution; without memory for the copy, says so and keeps
// the first solution.
void resol(int nno, int mb, int irep, int nfron, int iterm);

// ---- refinement of the direct solution (refine.cpp) ----
// The constrained system as the factorisation receives it: the nonzero terms
// of the upper triangle of the rows and columns not eliminated, row by row,
// and the right-hand side.
struct sscopy_block {
    std::vector<char> kept;   // kept[i]: 1 for a row that is not eliminated
    std::vector<int> start;   // row i's terms at start[i] .. start[i + 1] - 1
    std::vector<int> col;     // column of each term
    std::vector<double> val;
    std::vector<float> rhs;   // rhs[i]: vdr(i)
    // Bytes the copy may take: the run goes without refinement above it
    // (tests lower it to see that road).
    std::size_t budget = static_cast<std::size_t>(-1);
    int passes = 0;           // corrections applied by the last refinement
};
extern sscopy_block sscopy;
// Copies the constrained store and vdr; false if there is no memory.
bool keep_system(int nno);
// Solves A z = r in place with the factors (z and r indexed by node, 1..nno;
// 0 at the eliminated rows).
void solve_factored(int nno, std::vector<double>& z);
// Corrects vv after the first solve while the correction shrinks.
void refine(int nno);

// ---- update and decision (verif.cpp) ----
void verif(float err, int irep, int mint, int ikind, int nrtip, int iternr, int& iverif, float facres,
           int nonper, int nno, float facnr);

// ---- results (results.cpp) ----
void impres(int ncle, int nno, int iaxe, int ikind, int nrtip, const Run& r);

} // namespace solver
