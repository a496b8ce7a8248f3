// Point location: the element of a mesh that contains a point.
//
// The post-processor asks for the element under every arrow, curve point and
// piece of a force line.  The answer is defined by a plain search: elements
// e = 1..n in order, each made of one or two triangles, the first one with a
// triangle that contains the point (so a point on a shared side or corner
// belongs to the lower-numbered element), 0 when none.  A point exactly on a
// node or a side can fall outside every triangle around it when the signed
// areas are rounded, so the search within rounding follows: the first
// element with a triangle whose barycentric coordinates of the point,
// computed in double, are all at least -1e-6.  ElementIndex gives exactly the
// answers of both searches, to the bit, in about constant time per point.
#pragma once

#include "common/table.hpp"

#include <cstdint>
#include <vector>

namespace mesh2 {

using common::Mat2;
using common::Vec1;

// Twice the signed area of triangle 1-2-3 (positive counter-clockwise),
// x2·y3 + x3·y1 + x1·y2 − x2·y1 − x3·y2 − x1·y3 in 32-bit floats, evaluated
// left to right.
float area(float x1, float y1, float x2, float y2, float x3, float y3);

// The containment test: point P lies in triangle a-b-c when
// area(P,a,b), area(P,b,c) and area(P,c,a) are all ≥ 0.
bool in_triangle(float xp, float yp, float xa, float ya, float xb, float yb, float xc, float yc);

// Which columns of an element table make the triangles of an element: the
// first triangle, then the second one.  A triangle with a node 0 in one of
// its columns is absent (column 7 of a second-order triangle).
struct TriangleColumns {
    int count;        // triangles per element, 1 or 2
    int col[2][3];
};
// The expanded first-order triangles (noa: columns 1-3 the nodes).
inline constexpr TriangleColumns linear_triangles{1, {{1, 2, 3}, {0, 0, 0}}};
// Second-order elements (ktri: corners in columns 1, 3, 5 and 7 when not 0);
// a quadrilateral is tested as triangles 1-3-5 then 1-5-7.
inline constexpr TriangleColumns second_order_elements{2, {{1, 3, 5}, {1, 5, 7}}};

// The element containing (xd, yd) by the plain search of elements 1..nel of
// table in order (kept as the reference ElementIndex is checked against);
// 0 if none.
int find_element_linear(const Vec1<float>& x, const Vec1<float>& y, const Mat2<int>& table, int nel,
                        const TriangleColumns& cols, float xd, float yd);

// The barycentric test of the search within rounding: triangle a-b-c
// counter-clockwise, every coordinate of the point at least -near_margin.
inline constexpr double near_margin = 1.0e-6;
bool near_triangle(float xp, float yp, float xa, float ya, float xb, float yb, float xc, float yc);

// The search within rounding by the plain scan of elements 1..nel (the
// reference ElementIndex::find_near is checked against); 0 if none.
int find_element_near_linear(const Vec1<float>& x, const Vec1<float>& y, const Mat2<int>& table, int nel,
                             const TriangleColumns& cols, float xd, float yd);

// The same answers through a grid of cells.  Built once from the mesh (it
// keeps a copy of the triangles' coordinates: rebuild it when the mesh
// changes); find() then tests only the few triangles near the point.
class ElementIndex {
public:
    ElementIndex(const Vec1<float>& x, const Vec1<float>& y, const Mat2<int>& table, int nel,
                 const TriangleColumns& cols);
    // The first element in table order containing (xd, yd), or 0.
    int find(float xd, float yd) const;
    // The first element in table order holding (xd, yd) within rounding
    // (near_triangle), or 0.
    int find_near(float xd, float yd) const;
    // find, then find_near when find gives 0: the element of a point of the
    // mesh, wherever rounding puts it.
    int locate(float xd, float yd) const
    {
        const int e = find(xd, yd);
        return e != 0 ? e : find_near(xd, yd);
    }
    // Triangles tested for every point (zero or near-zero area, clockwise).
    int always_tested() const { return static_cast<int>(always_.size()); }

private:
    struct Tri {
        float x1, y1, x2, y2, x3, y3;
        int element;
    };
    // Scans the triangles ids (ascending) while they belong to elements
    // before best; lowers best to the first that holds the point by test.
    template <class Test>
    void scan(const std::uint32_t* ids, const std::uint32_t* end, float xd, float yd, int& best, Test test) const;
    template <class Test>
    int search(const std::vector<std::uint32_t>& always, float xd, float yd, Test test) const;
    const std::uint32_t* cell(std::uint64_t key, const std::uint32_t*& end) const;
    // The number of the cell with this key, given number fresh if new.
    std::uint32_t add_cell(std::uint64_t key, std::uint32_t fresh);

    std::vector<Tri> tris_;
    std::vector<std::uint32_t> always_;       // triangle ids, ascending
    std::vector<std::uint32_t> near_always_;  // the same for the search within rounding
    // Cells: level l has square cells of side size0_ * 2^l from (x0_, y0_);
    // a cell's triangle ids are ids_[start_[c] .. start_[c + 1]).
    double x0_ = 0, y0_ = 0, x1_ = -1, y1_ = -1, size0_ = 1;
    std::uint32_t levels_ = 0;  // bit l set: level l holds triangles
    std::vector<std::uint32_t> ids_, start_;
    // Open-addressing table from a cell key to its number c.
    std::vector<std::uint64_t> keys_;
    std::vector<std::uint32_t> slot_cell_;
    std::uint64_t mask_ = 0;
};

} // namespace mesh2
