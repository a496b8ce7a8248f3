// The static field solver's operations, in the order a run calls them.
#pragma once

#include "blocks.hpp"
#include "files/problem.hpp"

#include <cstddef>
#include <ios>
#include <string>
#include <vector>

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

// ---- band store, imposed values (bandstore.cpp), elimination (elimination.cpp) ----
void zero(int nno, int mb);
void ssform(int i1, int i2, int i3, const float ee[3][3], int irep, int nonper);
void cofron(int nfron, int nno, int iaxe, int ikind, int iterm, int mb);
void nulper(int irep);
// Keeps a copy of the system, eliminates, and refines the solution; without
// memory for the copy, says so and keeps the eliminated solution.
void resol(int nno, int mb, int irep, int nfron, int iterm);
// The elimination and back substitution alone: vv from the 32-bit factors.
// The rows of each step are shared between `threads` threads (0: as many as
// gauss_threads gives); the result does not depend on the number.
void gauss_elimination(int nno, int mb, int threads = 0);
// The threads the elimination uses for a half band mb: every core the
// process may use (OMP_NUM_THREADS), one for a narrow band.
int gauss_threads(int mb);
// vv from the factors left in the band store by the elimination.
void back_substitution(int nno, int mb);

// ---- refinement of the band solution (refine.cpp) ----
// The constrained system as the elimination receives it: the nonzero terms
// of the upper band of the rows and columns not eliminated, row by row, and
// the right-hand side.
struct sscopy_block {
    std::vector<char> kept;   // kept[i]: 1 for a row that is not eliminated
    std::vector<int> start;   // row i's terms at start[i] .. start[i + 1] - 1
    std::vector<int> col;     // column of each term
    std::vector<float> val;
    std::vector<float> rhs;   // rhs[i]: vdr(i)
    // Bytes the copy may take: the run goes without refinement above it
    // (tests lower it to see that road).
    std::size_t budget = static_cast<std::size_t>(-1);
    int passes = 0;           // corrections applied by the last refinement
};
extern sscopy_block sscopy;
// Copies the constrained band store and vdr; false if there is no memory.
bool keep_system(int nno, int mb);
// Corrects vv after the elimination while the correction shrinks.
void refine(int nno, int mb);

// ---- update and decision (verif.cpp) ----
void verif(float err, int irep, int mint, int ikind, int nrtip, int iternr, int& iverif, float facres,
           int nonper, int nno, float facnr);

// ---- results (results.cpp) ----
void impres(int ncle, int nno, int iaxe, int ikind, int nrtip, const Run& r);

} // namespace solver
