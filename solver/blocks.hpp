// The solver's shared data blocks: one instance each for the whole run.
// Tables are allocated to what the problem needs; the capacities below are
// the limits the solver checks and reports.
#pragma once

#include "common/table.hpp"
#include "files/matlib.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace solver {

using common::Mat2;
using common::Vec1;

constexpr int max_nodes = 100000;
constexpr int max_elements = 100000;
constexpr int max_lines = 2000;        // boundary lines
constexpr int max_line_nodes = 1999;   // nodes of one line (plus its 0 terminator)
constexpr int max_pairs = 400;         // periodic pairs
constexpr int max_sources = 50;
constexpr int max_iterations = 5000;   // Newton-Raphson iterations asked for
// The matrix store of old: 80,000,000 32-bit floats.  The memory check
// gives what the solver stores as a share of it.
constexpr long ss_capacity = 80000000;

// Mesh: elements (first order: corners 1-4, material 5; second order:
// nodes 1-8, material 9), periodic pairs, coordinates in metres.
struct bdados_block {
    Mat2<int> ktri;
    Mat2<int> mrep;
    Vec1<float> xcor, ycor;
};

// Boundary lines and element sources.
struct bcont_block {
    Mat2<int> fo;          // fo(i, j): j-th node of line i, the list ended by 0
    Vec1<int> icdterm;     // 0 imposed potential, 1 convection, 2 thermal value
    Vec1<float> vi, hh;
    Vec1<float> cotri;     // signed source number, then signed density (A/mm2)
    Vec1<float> cotrf;
};

// Source numbers in order of first appearance and their densities.
struct sourjt_block {
    Vec1<int> iauxf{max_sources};
    Vec1<float> ampli{max_sources};
    int nfont = 0;         // how many of iauxf are in use
};

struct bband_block {
    int ior = 1;           // mesh order
    int mbb = 0;           // half band width + 1
    float padrao = 0.0f;   // diagonal of the nodes' bounding box (m)
    float xmax = 0.0f, xmin = 0.0f, ymax = 0.0f, ymin = 0.0f;
};

struct fichsd_block {
    std::string namfu;     // problem file name
};

// Potentials, previous potentials, right-hand side.
struct result_block {
    Vec1<float> vv, vvac, vdr;
    int numors = 0;        // result sets stored in this run
};

// The symmetric store: the terms of the upper triangle that the elements
// can reach, row by row.  Row i holds its diagonal at start[i], then its
// columns j > i in increasing order up to start[i + 1] - 1 (rows from 1).
// Each column's terms above the diagonal are indexed too (their rows in
// increasing order and their places), for the imposed values, which clear a
// node's row and column.  The terms are summed in 64 bits: an entry gathers
// the terms of up to a dozen elements, and rounding each sum to 32 bits
// moved the energy of a second-order solution by 1e-4.
struct sscomum_block {
    std::vector<int> start, col;
    std::vector<double> val;
    std::vector<int> cstart, crow, cpos;  // column j: cstart[j] .. cstart[j + 1] - 1
    double outside = 0.0;                 // an entry the elements never reach: 0
    long pattern = 0;                     // which pattern: a new number for each one made
};

extern bdados_block bdados;
extern bcont_block bcont;
extern sourjt_block sourjt;
extern bband_block bband;
extern fichsd_block fichsd;
extern result_block result;
extern sscomum_block sscomum;
extern files::bmater_block bmater;
extern files::tipoc_block tipoc;
extern files::MatLib nmmat;   // the material library stream

// Entry (i, j) of the store, i <= j.  An entry outside the pattern reads as
// 0 (what is written to it is dropped).
inline double& sse(int i, int j)
{
    const int* c = sscomum.col.data();
    const int lo = sscomum.start[static_cast<std::size_t>(i)];
    if (j == i) return sscomum.val[static_cast<std::size_t>(lo)];
    const int* end = c + sscomum.start[static_cast<std::size_t>(i) + 1];
    const int* at = std::lower_bound(c + lo + 1, end, j);
    if (at == end || *at != j) {
        sscomum.outside = 0.0;
        return sscomum.outside;
    }
    return sscomum.val[static_cast<std::size_t>(at - c)];
}

} // namespace solver
