// The generator's shared data blocks and the run values of its main routine.
#pragma once

#include "common/table.hpp"

#include <string>

namespace meshgen {

using common::Mat2;
using common::Vec1;

constexpr int max_values = 1000;     // grid values and grid lines per direction
constexpr int max_nodes = 20000;
constexpr int max_elements = 20000;
constexpr int max_regions = 2400;
constexpr int max_outline = 1000;    // points of one region outline
constexpr float max_grid_value = 1.0e9f;  // largest grid value typed (drawing units or degrees)
constexpr int max_lines = 300;       // boundary lines
constexpr int max_line_nodes = 1000;
constexpr int max_pairs = 300;

// Grid description and nodes.
struct area_block {
    Vec1<float> xre{max_values}, yre{max_values};
    Vec1<int> nx{max_values}, ny{max_values};
    Vec1<float> xcor{max_nodes}, ycor{max_nodes};
};

// Elements, sources, boundary lines, periodic pairs.
struct reg1_block {
    Mat2<int> ktri{max_elements, 5};
    Mat2<int> mrep{max_pairs, 2};
    Vec1<float> cotrr{max_elements}, cotrf{max_elements};
    Vec1<int> nmeio{max_values}, nxa{max_values}, nxb{max_values}, nya{max_values}, nyb{max_values};
    Vec1<float> vi{max_lines};
    Mat2<int> nfo{max_lines, max_line_nodes};
    Vec1<int> icdterm{max_lines};
    Vec1<float> hh{max_lines};
};

// Regions, built at the end of the run.
struct reg_block {
    Mat2<float> xr{max_regions, max_outline}, yr{max_regions, max_outline};
    Vec1<int> mat{max_regions};
    Vec1<float> corr{max_regions}, corf{max_regions};
    Vec1<int> npont{max_regions};
};

// Every grid line's coordinate (x or radius; y or angle in radians).
struct raux_block {
    Vec1<float> xaux{max_values}, yaux{max_values};
};

// Points and segments of the drawing file.
struct segme_block {
    Vec1<float> x{1000}, y{1000};
    Vec1<int> npa{1000}, npb{1000};
};

struct bpi_block {
    float pi = 3.1415927f;
};

struct fichsd_block {
    std::string namfu;   // problem file name
    std::string typed;   // the name as typed (20 characters), kept for memo.dat
};
struct fichd_block {
    std::string namfd;   // drawing file name
};

extern area_block area;
extern reg1_block reg1;
extern reg_block reg;
extern raux_block raux;
extern segme_block segme;
extern bpi_block bpi;
extern fichsd_block fichsd;
extern fichd_block fichd;

// Run values of the main routine.
struct Run {
    int nel = 0, nno = 0, nreg = 0, nfron = 0, nfronac = 0, irep = 0, nonper = 0, is = 0, krep = 0;
    float dpad = 0.0f, fatul = 1.0f;
    int icar = 1, icirc = 0;
    int ix = 0, iy = 0, ixt = 0, iyt = 0, icx = 0, icy = 0;
    int ib = 0, iterm = 0;
};

} // namespace meshgen
