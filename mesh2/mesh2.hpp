// The second-order mesh: a node at the middle of every element side, shared
// by the elements on both sides, then all nodes renumbered in geometric
// strips to keep the band narrow.
//
// The solver and the post-processor both build it from the first-order mesh
// of the problem file, and the stored potentials are indexed by its
// numbering: both must compute it identically, to the bit.  This one
// implementation serves both; their few differences are the Rules.
#pragma once

#include "common/table.hpp"

#include <string>
#include <vector>

namespace mesh2 {

using common::Mat2;
using common::Vec1;

// What differs between the programs that build the second-order mesh.
struct Rules {
    int max_nodes;               // table bounds
    bool post;                   // the post-processor's messages
};

// Two points coincide when each coordinate differs by at most
// |mean| * 1e-5 + t, t = padrao * 1e-5 (each bound rounded to 32 bits).
bool igual(float xa, float ya, float xb, float yb, float t);

// Finds the lowest-numbered node coinciding with a point, as a search of
// nodes 1..n in order would, through a grid of cells no smaller than the
// largest coincidence tolerance (so a coinciding node is in the point's
// cell or a neighbouring one).
class NodeIndex {
public:
    // x, y: the node coordinates (they may grow as nodes are added);
    // bounds: the extent of every point that will be added or asked for.
    NodeIndex(const Vec1<float>& x, const Vec1<float>& y, int n, float t, float xmin, float xmax, float ymin,
              float ymax);
    void add(int node);
    // Lowest-numbered node coinciding with (xm, ym), or 0.
    int find(float xm, float ym) const;

private:
    long long cell_of(double cx, double cy) const;
    std::size_t slot_of(long long cell) const;  // the table slot holding a cell, or the empty one for it
    void grow();
    const Vec1<float>& x_;
    const Vec1<float>& y_;
    float t_;
    double x0_, y0_, size_;
    // The cells holding nodes in an open-addressed table (linear probing):
    // each with its first and last node; next_ chains a cell's nodes in
    // increasing number (0 ends a chain).
    std::vector<long long> cell_;
    std::vector<int> first_, last_;
    std::vector<int> next_;
    std::size_t used_ = 0;
};

// The same answer by the plain search over nodes 1..n (kept as the
// reference the index is checked against).
int find_linear(const Vec1<float>& x, const Vec1<float>& y, int n, float xm, float ym, float t);

// Node at a point: the first coinciding node, or a new node appended
// there.  Beyond the table bounds the run is stopped with a message.
int verno(float xm, float ym, int& nno, Vec1<float>& x, Vec1<float>& y, NodeIndex& index, const Rules& rules);

// Converts the first-order mesh (ktri columns 1-4 corners, 5 material) to
// second order (columns 1-8 alternating corner and mid-side, 9 material);
// nno becomes the second-order count.  x and y must hold rules.max_nodes.
void chgmesh(int nel, int& nno, Mat2<int>& ktri, Vec1<float>& x, Vec1<float>& y, float padrao, const Rules& rules);

// Number of strips for nno nodes: 18 sqrt(nno) on a polar grid, else 2 sqrt(nno).
int strip_count(int nno, int krep);

// Orders a strip's nodes by key exactly as the exchange sort the numbering
// was defined by: for pass c = 1..m, for p = m down to c + 1, exchange
// entries p - 1 and p when key(p) <= key(p - 1) (which fixes the order of
// equal keys), in O(m log m).
void sort_strip(std::vector<int>& nodes, std::vector<float>& keys);
// The exchange sort itself (quadratic): the definition sort_strip keeps to,
// and its road for keys that are not all ordered (a NaN).
void sort_strip_exchange(std::vector<int>& nodes, std::vector<float>& keys);

// Renumbers all nodes in strips (krep 2: in the radius; otherwise in x or y)
// and applies the numbering to ktri and the coordinates.
void renum(int nel, int nno, int irep, int krep, Mat2<int>& ktri, Vec1<float>& x, Vec1<float>& y,
           const Rules& rules);

} // namespace mesh2
