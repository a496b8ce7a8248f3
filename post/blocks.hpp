// The post-processor's shared data blocks, one instance each for the whole
// run.  Tables are allocated to what the loaded problem needs; the
// capacities below are the limits the post-processor checks and reports.
#pragma once

#include "common/table.hpp"
#include "files/matlib.hpp"

#include <string>

namespace post {

using common::Mat2;
using common::Vec1;

constexpr int max_nodes = 300000;      // nodes and elements of every mesh it holds
constexpr int max_elements = 300000;
constexpr int max_regions = 2400;
constexpr int max_region_points = 1000;
constexpr int max_levels = 60;         // contour levels (55 usable)
constexpr int max_times = 2500;        // time points of the circuit curves
constexpr int max_circuit_sources = 90;
constexpr int max_polygon = 1600;      // points of the drawing buffer

// Source values of each element as read, and of each expanded triangle.
struct cmn1_block {
    Vec1<float> cotri, cotrf, cotria, cotriaf;
};

// Elements as read: no(e, 1..4) nodes (4th 0 for a triangle), no(e, 5)
// material; work tables of the fields and the drawing.
struct cmn11_block {
    Mat2<int> no;
    Vec1<int> ke, renu, num;
};

// Regions (material, outline points, per-segment flags), the expanded
// first-order triangles and the second-order elements.
struct cmn22_block {
    Vec1<int> mat, npont;
    Mat2<int> inds;
    Mat2<int> noa;       // expanded triangle: nodes 1..3, material 4
    Vec1<int> nnaux;
    Mat2<int> ktri;      // second order: nodes 1..8, material 9
};

// Region sources and outlines (x), nodal field values, node classification.
struct cmn3_block {
    Vec1<float> cor, cof;
    Mat2<float> xr;      // region i, point j
    Vec1<float> campn, campnx, campny, somang;
    Vec1<int> matno, itno;
    // The field smoothed per material at corner j of expanded triangle e:
    // the mean over the triangles of e's own material at that node, so that
    // a node where two materials meet has one value on each side.
    Mat2<float> campc, campcx, campcy;
    Vec1<float> camplo, camphi;   // the least and greatest of a node's sides
};

// Node coordinates in metres, potentials, levels, plotted values, polygon buffer.
struct cmn4_block {
    Vec1<float> x, y, v, vi, vabs, vt;
    Vec1<float> val{max_levels};
    Vec1<float> xe{max_polygon}, ye{max_polygon};
};

// The second-order nodes: potentials and coordinates; highest material at a node.
struct cmn44_block {
    Vec1<float> vs, vsi, xcor, ycor;
    Mat2<int> icond;
    Vec1<int> mee;
};

// Region outlines (y), element fields, time derivatives, induced currents.
struct cmn5_block {
    Mat2<float> yr;
    Vec1<float> hx, hy, hxi, hyi, hxq, hyq, hxqi, hyqi, vdadt, vjdadt, vdadts;
};

// Constants, scale, element order and the mesh diagonal.
struct parm1_block {
    float pi = 3.1415925f;
    float xm0 = 0.0f;
    float fatul = 1.0f;
    int ior = 1;
    float padrao = 0.0f;
};

// Thermal properties of the thermal library's slots.
struct bterm_block {
    Vec1<float> cdd1{files::max_materials}, cdd2{files::max_materials}, capp{files::max_materials},
        tau{files::max_materials}, emiss{files::max_materials}, condd{files::max_materials},
        betaa{files::max_materials};
    Vec1<int> matce{files::max_materials};
};

// Time points and per-source currents and voltages of the circuit curves (kind 50).
struct bdess_block {
    Vec1<float> tpdes;
    Mat2<float> cipdes, vipdes;
};

// The problem file's name.
struct fichsd_block {
    std::string namfu;
};

// Colour-map band limits.
struct bcores_block {
    Vec1<float> campes{10};
};

extern cmn1_block cmn1;
extern cmn11_block cmn11;
extern cmn22_block cmn22;
extern cmn3_block cmn3;
extern cmn4_block cmn4;
extern cmn44_block cmn44;
extern cmn5_block cmn5;
extern parm1_block parm1;
extern files::bmater_block bmater;   // materials as loaded (matct, num = numi, npo, curves)
extern files::tipoc_block tipoc1;    // type codes of the electromagnetic library
extern files::tipoc_block tipot;     // type codes of the thermal library
extern bterm_block bterm;
extern bdess_block bdess;
extern fichsd_block fichsd;
extern bcores_block bcores;

} // namespace post
