#include "locate.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace mesh2 {

float area(float x1, float y1, float x2, float y2, float x3, float y3)
{
    return x2 * y3 + x3 * y1 + x1 * y2 - x2 * y1 - x3 * y2 - x1 * y3;
}

bool in_triangle(float xp, float yp, float xa, float ya, float xb, float yb, float xc, float yc)
{
    return area(xp, yp, xa, ya, xb, yb) >= 0.0f && area(xp, yp, xb, yb, xc, yc) >= 0.0f &&
           area(xp, yp, xc, yc, xa, ya) >= 0.0f;
}

bool near_triangle(float xp, float yp, float xa_, float ya_, float xb_, float yb_, float xc_, float yc_)
{
    const double xa = xa_, ya = ya_, xb = xb_, yb = yb_, xc = xc_, yc = yc_, xd = xp, yd = yp;
    const double d = (xb - xa) * (yc - ya) - (xc - xa) * (yb - ya);
    if (!(d > 0.0)) return false;
    const double l2 = ((xd - xa) * (yc - ya) - (xc - xa) * (yd - ya)) / d;
    const double l3 = ((xb - xa) * (yd - ya) - (xd - xa) * (yb - ya)) / d;
    return std::min({l2, l3, 1.0 - l2 - l3}) >= -near_margin;
}

namespace {

// The nodes of triangle t of element e, false when the triangle is absent.
bool triangle_nodes(const Mat2<int>& table, int e, const TriangleColumns& cols, int t, int n[3])
{
    for (int k = 0; k < 3; ++k) {
        n[k] = table(e, cols.col[t][k]);
        if (n[k] == 0) return false;
    }
    return true;
}

} // namespace

int find_element_linear(const Vec1<float>& x, const Vec1<float>& y, const Mat2<int>& table, int nel,
                        const TriangleColumns& cols, float xd, float yd)
{
    for (int e = 1; e <= nel; ++e)
        for (int t = 0; t < cols.count; ++t) {
            int n[3];
            if (triangle_nodes(table, e, cols, t, n) &&
                in_triangle(xd, yd, x(n[0]), y(n[0]), x(n[1]), y(n[1]), x(n[2]), y(n[2])))
                return e;
        }
    return 0;
}

int find_element_near_linear(const Vec1<float>& x, const Vec1<float>& y, const Mat2<int>& table, int nel,
                             const TriangleColumns& cols, float xd, float yd)
{
    for (int e = 1; e <= nel; ++e)
        for (int t = 0; t < cols.count; ++t) {
            int n[3];
            if (triangle_nodes(table, e, cols, t, n) &&
                near_triangle(xd, yd, x(n[0]), y(n[0]), x(n[1]), y(n[1]), x(n[2]), y(n[2])))
                return e;
        }
    return 0;
}

// Why the index gives exactly the answer of the search
// -----------------------------------------------------
// The index may skip a triangle for a point only when the search's own test,
// as computed in floats, is sure to fail there.  Each triangle therefore gets
// a box that holds every point the computed test can accept; the triangle is
// listed in the cells its box meets, and a point is tested against the
// triangles of its cells, lowest element first, with the very same test.
//
// Rounding of one side.  area(P, p, q) is the sum of six products
//     T1 = xp·yq, T2 = xq·yP, T3 = xP·yp, T4 = xp·yP, T5 = xq·yp, T6 = xP·yq
// added and subtracted left to right: s2 = T1 + T2, s3 = s2 + T3,
// s4 = s3 − T4, s5 = s4 − T5, s6 = s5 − T6 = A, the exact value.  Each product
// and each addition rounds once (round to nearest, unit u = 2^-24; no fused
// multiply-add), so the float value Ã differs from A by at most
//     E = u·(Σ|Ti| + Σ|sk|) + 5u·γ6·Σ|Ti| + 6η(1 + 5u)
// (γ6 = 6u/(1 − 6u) bounds the error carried into each addition, η = 2^-150
// the error of a product that underflows), and more simply by
//     E ≤ γ6·Σ|Ti| + 6η ≤ γ6·(2XY + 2X|yP| + 2Y|xP|) + 6η,
// X and Y being the largest |x| and |y| of the corners.
//
// From rounding to a box.  The exact values of the three sides add up to 2Δ,
// twice the exact area of the triangle, so for a counter-clockwise triangle
// (Δ > 0) the barycentric coordinates of P are λi = Ai/2Δ.  If the computed
// test accepts P, every Ai ≥ −E(P), so every λi ≥ −ε with ε = E(P)/2Δ; at
// most two are negative (they add up to 1), and xP − xmin = Σ λi (xi − xmin)
// ≥ −2ε·wx (wx the width of the triangle); likewise for xmax and for y.  So
// P lies in the triangle's bounding box grown by 2ε·wx and 2ε·wy.
//
// First box.  Then |xP| ≤ X + 2ε·wx and |yP| ≤ Y + 2ε·wy, which put into the
// simple bound E(P) = 2Δ·ε give
//     ε·(2Δ − 4γ6·(X·wy + Y·wx)) ≤ 6γ6·X·Y + 6η.
// When the bracket D is positive, ε ≤ (6γ6·X·Y + 6η)/D for every accepted
// point, whatever it is.
// Second box.  Every accepted point lies in the first box, so the finer
// bound, with Σ|Ti| and each |sk| (affine in P) at their largest over the
// first box, bounds E(P) for each side; the box it gives is intersected with
// the first.  Both are computed in double with generous margins for their
// own rounding (the triangle's area from a lower bound, the rest rounded up).
//
// Triangles without such a bound (D ≤ 0: zero or tiny area for their
// position, clockwise corners, coordinates that are not finite or beyond
// 1e15) are tested for every point: a zero-area triangle can accept points
// far outside its box.  Points beyond 1e15 (or not numbers) are answered by
// the plain search, so that no product of a test ever overflows.
//
// The cells.  The cell of a coordinate v is floor((v − v0)/size) in double;
// subtraction, division and floor are monotone, so a point inside a box
// falls in one of the cells computed for the box's ends.
namespace {

constexpr double unit = 0x1p-24;
constexpr double gamma6 = 3.6e-7;   // ≥ 6u/(1 − 6u) = 3.5763e-7
constexpr double eta6 = 1e-44;      // ≥ 6·2^-150·(1 + 5u) = 4.2e-45
constexpr float safe = 1e15f;       // largest coordinate of the bounds above
constexpr int max_level = 30;

struct Box {
    double xlo, ylo, xhi, yhi;
};

// The triangle's bounding box grown by px and py, each end moved out by a
// further 2^-48 of its size (far more than the rounding of the sum).
Box grown(double xmin, double ymin, double xmax, double ymax, double px, double py)
{
    return {xmin - px - 0x1p-48 * (std::fabs(xmin) + px), ymin - py - 0x1p-48 * (std::fabs(ymin) + py),
            xmax + px + 0x1p-48 * (std::fabs(xmax) + px), ymax + py + 0x1p-48 * (std::fabs(ymax) + py)};
}

// The finer bound of the rounding of area(P, p, q) for every P in box b.
double side_error(double xp, double yp, double xq, double yq, const Box& b)
{
    const double pxmax = std::max(std::fabs(b.xlo), std::fabs(b.xhi));
    const double pymax = std::max(std::fabs(b.ylo), std::fabs(b.yhi));
    const double terms = std::fabs(xp * yq) + std::fabs(xq) * pymax + pxmax * std::fabs(yp) +
                         std::fabs(xp) * pymax + std::fabs(xq * yp) + pxmax * std::fabs(yq);
    // s2 .. s6 as c + a·xP + b·yP; the largest |s| over the box is its value
    // at the centre plus |a|·half width + |b|·half height.
    const double xm = (b.xlo + b.xhi) / 2, ym = (b.ylo + b.yhi) / 2;
    const double hx = (b.xhi - b.xlo) / 2 * (1 + 1e-12), hy = (b.yhi - b.ylo) / 2 * (1 + 1e-12);
    const double c1 = xp * yq, c2 = xp * yq - xq * yp, dx = xq - xp, dy = yp - yq;
    const double s[5][3] = {{c1, 0, xq}, {c1, yp, xq}, {c1, yp, dx}, {c2, yp, dx}, {c2, dy, dx}};
    double sums = 0;
    for (const auto& k : s)
        sums += std::fabs(k[0] + k[1] * xm + k[2] * ym) + std::fabs(k[1]) * hx + std::fabs(k[2]) * hy +
                1e-12 * (std::fabs(k[0]) + std::fabs(k[1]) * pxmax + std::fabs(k[2]) * pymax);
    return (unit * (terms + sums) + 1e-12 * terms) * (1 + 1e-9) + eta6;
}

// The box of every point the test of triangle a-b-c can accept; false when
// the triangle must be tested for every point.
bool accept_box(const float c[6], Box& box)
{
    double X = 0, Y = 0;
    for (int k = 0; k < 3; ++k) {
        const float xk = c[2 * k], yk = c[2 * k + 1];
        if (!(std::fabs(xk) <= safe && std::fabs(yk) <= safe)) return false;
        X = std::max(X, static_cast<double>(std::fabs(xk)));
        Y = std::max(Y, static_cast<double>(std::fabs(yk)));
    }
    const double xmin = std::min({c[0], c[2], c[4]}), xmax = std::max({c[0], c[2], c[4]});
    const double ymin = std::min({c[1], c[3], c[5]}), ymax = std::max({c[1], c[3], c[5]});
    const double wx = (xmax - xmin) * (1 + 1e-12), wy = (ymax - ymin) * (1 + 1e-12);
    // 2Δ in double (products of these differences carry a few units in the
    // last place of their size), lowered by far more than that rounding.
    const double ux = static_cast<double>(c[2]) - c[0], uy = static_cast<double>(c[3]) - c[1];
    const double vx = static_cast<double>(c[4]) - c[0], vy = static_cast<double>(c[5]) - c[1];
    const double twice = ux * vy - vx * uy - 1e-12 * (std::fabs(ux * vy) + std::fabs(vx * uy));
    const double d = twice - 4.0 * gamma6 * (X * wy + Y * wx) * (1 + 1e-12);
    if (!(d > 0.0)) return false;
    const double eps = (6.0 * gamma6 * X * Y + eta6) / d * (1 + 1e-9);
    box = grown(xmin, ymin, xmax, ymax, 2.0 * eps * wx * (1 + 1e-9), 2.0 * eps * wy * (1 + 1e-9));
    if (!(std::isfinite(box.xlo) && std::isfinite(box.xhi) && std::isfinite(box.ylo) && std::isfinite(box.yhi)))
        return false;
    const double err = std::max({side_error(c[0], c[1], c[2], c[3], box), side_error(c[2], c[3], c[4], c[5], box),
                                 side_error(c[4], c[5], c[0], c[1], box)});
    const double fine = err / twice * (1 + 1e-9);
    const Box b = grown(xmin, ymin, xmax, ymax, 2.0 * fine * wx * (1 + 1e-9), 2.0 * fine * wy * (1 + 1e-9));
    box = {std::max(box.xlo, b.xlo), std::max(box.ylo, b.ylo), std::min(box.xhi, b.xhi), std::min(box.yhi, b.yhi)};
    return true;
}

// The box of every point the search within rounding can accept in triangle
// a-b-c; false when the triangle must be tried for every point.  The test
// takes the barycentric coordinates l2, l3 in double from float
// coordinates: the differences of two floats (below 1e15, within 2^29 of
// each other) and their products are exact, so d and each numerator round
// once and each quotient once more.  The numerators of a coordinate l are
// differences of two products of sizes about |l|·d and the triangle's own
// wx·wy, so l is off by at most about 2^-51·(wx·wy/d)·(1 + |l|): below 1e-10
// where l is near -1e-6 once d ≥ 1e-5·wx·wy (no sliver).  An accepted point
// then has exact coordinates of at least -(1e-6 + 1e-9), so it lies in the
// bounding box grown by twice that times the width and the height, as for
// accept_box.  Slivers are tried for every point.
bool near_box(const float c[6], Box& box)
{
    for (int k = 0; k < 6; ++k)
        if (!(std::fabs(c[k]) <= safe)) return false;
    const double xa = c[0], ya = c[1], xb = c[2], yb = c[3], xc = c[4], yc = c[5];
    const double d = (xb - xa) * (yc - ya) - (xc - xa) * (yb - ya);
    if (!(d > 0.0)) return true;   // never accepts a point: an empty box
    const double xmin = std::min({xa, xb, xc}), xmax = std::max({xa, xb, xc});
    const double ymin = std::min({ya, yb, yc}), ymax = std::max({ya, yb, yc});
    const double wx = xmax - xmin, wy = ymax - ymin;
    if (!(d >= 1.0e-5 * wx * wy)) return false;
    const double g = 2.0 * (near_margin + 1.0e-9) * (1 + 1e-9);
    box = grown(xmin, ymin, xmax, ymax, g * wx, g * wy);
    return true;
}

std::uint64_t cell_key(int level, long long ix, long long iy)
{
    return (static_cast<std::uint64_t>(level) << 58) | (static_cast<std::uint64_t>(ix) << 29) |
           static_cast<std::uint64_t>(iy);
}

std::uint64_t mix(std::uint64_t k)
{
    k ^= k >> 31;
    k *= 0x7fb5d329728ea185ULL;
    k ^= k >> 27;
    k *= 0x81dadef4bc2dd44dULL;
    return k ^ (k >> 33);
}

constexpr std::uint64_t empty_key = ~0ULL;  // no cell has it: levels stay below 32

} // namespace

ElementIndex::ElementIndex(const Vec1<float>& x, const Vec1<float>& y, const Mat2<int>& table, int nel,
                           const TriangleColumns& cols)
{
    tris_.reserve(static_cast<std::size_t>(std::max(nel, 0)) * static_cast<std::size_t>(cols.count));
    for (int e = 1; e <= nel; ++e)
        for (int t = 0; t < cols.count; ++t) {
            int n[3];
            if (triangle_nodes(table, e, cols, t, n))
                tris_.push_back({x(n[0]), y(n[0]), x(n[1]), y(n[1]), x(n[2]), y(n[2]), e});
        }
    const std::size_t n = tris_.size();
    std::vector<Box> boxes(n);
    std::vector<std::uint32_t> indexed;
    double smallest = INFINITY;
    x0_ = y0_ = INFINITY;
    x1_ = y1_ = -INFINITY;
    for (std::size_t i = 0; i < n; ++i) {
        Box& b = boxes[i];
        const Tri& t = tris_[i];
        const float c[6] = {t.x1, t.y1, t.x2, t.y2, t.x3, t.y3};
        // One box for both searches: the union of their boxes.  A triangle
        // without a box for a search is tried for every point of that one.
        Box exact{INFINITY, INFINITY, -INFINITY, -INFINITY}, near{INFINITY, INFINITY, -INFINITY, -INFINITY};
        const bool has_exact = accept_box(c, exact), has_near = near_box(c, near);
        if (!has_exact) always_.push_back(static_cast<std::uint32_t>(i));
        if (!has_near) near_always_.push_back(static_cast<std::uint32_t>(i));
        b = {std::min(exact.xlo, near.xlo), std::min(exact.ylo, near.ylo), std::max(exact.xhi, near.xhi),
             std::max(exact.yhi, near.yhi)};
        if (!(b.xlo <= b.xhi && b.ylo <= b.yhi)) continue;   // neither box, or both empty
        indexed.push_back(static_cast<std::uint32_t>(i));
        x0_ = std::min(x0_, b.xlo), x1_ = std::max(x1_, b.xhi);
        y0_ = std::min(y0_, b.ylo), y1_ = std::max(y1_, b.yhi);
        smallest = std::min(smallest, std::max(b.xhi - b.xlo, b.yhi - b.ylo));
    }
    if (indexed.empty()) return;
    // The finest cells are as small as the smallest box, but no more than
    // 2^26 across the whole extent; each box goes to the level whose cells
    // are at least its size, so it meets at most 2 x 2 of them.
    const double extent = std::max(x1_ - x0_, y1_ - y0_);
    size0_ = std::max(smallest, std::ldexp(extent, -26));
    if (!(size0_ > 0.0) || !std::isfinite(size0_)) size0_ = 1.0;
    // Each (cell, triangle) pair, triangles ascending; cells numbered as met.
    std::vector<std::uint32_t> entry_cell, entry_tri, count;
    entry_cell.reserve(indexed.size() * 4);
    entry_tri.reserve(indexed.size() * 4);
    for (std::uint32_t i : indexed) {
        const Box& b = boxes[i];
        const double w = std::max(b.xhi - b.xlo, b.yhi - b.ylo);
        int level = 0;
        while (level < max_level && std::ldexp(size0_, level) < w) ++level;
        const double s = std::ldexp(size0_, level);
        levels_ |= 1u << level;
        const long long ix0 = static_cast<long long>(std::floor((b.xlo - x0_) / s));
        const long long ix1 = static_cast<long long>(std::floor((b.xhi - x0_) / s));
        const long long iy0 = static_cast<long long>(std::floor((b.ylo - y0_) / s));
        const long long iy1 = static_cast<long long>(std::floor((b.yhi - y0_) / s));
        for (long long ix = ix0; ix <= ix1; ++ix)
            for (long long iy = iy0; iy <= iy1; ++iy) {
                const std::uint32_t c = add_cell(cell_key(level, ix, iy), static_cast<std::uint32_t>(count.size()));
                if (c == count.size()) count.push_back(0);
                ++count[c];
                entry_cell.push_back(c);
                entry_tri.push_back(i);
            }
    }
    // The lists of all cells one after the other, each in triangle order.
    start_.assign(count.size() + 1, 0);
    for (std::size_t c = 0; c < count.size(); ++c) start_[c + 1] = start_[c] + count[c];
    ids_.resize(entry_tri.size());
    std::vector<std::uint32_t> next(start_.begin(), start_.end() - 1);
    for (std::size_t k = 0; k < entry_tri.size(); ++k) ids_[next[entry_cell[k]]++] = entry_tri[k];
}

std::uint32_t ElementIndex::add_cell(std::uint64_t key, std::uint32_t fresh)
{
    if (2 * (static_cast<std::size_t>(fresh) + 1) > keys_.size()) {  // grow, keeping a half-empty table
        const std::size_t capacity = keys_.size() < 16 ? 32 : 2 * keys_.size();
        const std::vector<std::uint64_t> old_keys = std::move(keys_);
        const std::vector<std::uint32_t> old_cells = std::move(slot_cell_);
        keys_.assign(capacity, empty_key);
        slot_cell_.assign(capacity, 0);
        mask_ = capacity - 1;
        for (std::size_t h = 0; h < old_keys.size(); ++h)
            if (old_keys[h] != empty_key) {
                std::uint64_t g = mix(old_keys[h]) & mask_;
                while (keys_[g] != empty_key) g = (g + 1) & mask_;
                keys_[g] = old_keys[h];
                slot_cell_[g] = old_cells[h];
            }
    }
    std::uint64_t h = mix(key) & mask_;
    for (; keys_[h] != empty_key; h = (h + 1) & mask_)
        if (keys_[h] == key) return slot_cell_[h];
    keys_[h] = key;
    slot_cell_[h] = fresh;
    return fresh;
}

const std::uint32_t* ElementIndex::cell(std::uint64_t key, const std::uint32_t*& end) const
{
    for (std::uint64_t h = mix(key) & mask_;; h = (h + 1) & mask_) {
        if (keys_[h] == key) {
            const std::uint32_t c = slot_cell_[h];
            end = ids_.data() + start_[c + 1];
            return ids_.data() + start_[c];
        }
        if (keys_[h] == empty_key) return nullptr;
    }
}

template <class Test>
void ElementIndex::scan(const std::uint32_t* ids, const std::uint32_t* end, float xd, float yd, int& best,
                        Test test) const
{
    for (; ids != end; ++ids) {
        const Tri& t = tris_[*ids];
        if (t.element >= best) return;
        if (test(xd, yd, t.x1, t.y1, t.x2, t.y2, t.x3, t.y3)) {
            best = t.element;
            return;
        }
    }
}

template <class Test>
int ElementIndex::search(const std::vector<std::uint32_t>& always, float xd, float yd, Test test) const
{
    int best = INT_MAX;
    if (!(std::fabs(xd) <= safe && std::fabs(yd) <= safe)) {
        // Beyond the bound of the boxes: every triangle, in order.
        for (const Tri& t : tris_)
            if (test(xd, yd, t.x1, t.y1, t.x2, t.y2, t.x3, t.y3)) return t.element;
        return 0;
    }
    scan(always.data(), always.data() + always.size(), xd, yd, best, test);
    const double px = xd, py = yd;
    if (px >= x0_ && px <= x1_ && py >= y0_ && py <= y1_) {
        for (int level = 0; level <= max_level; ++level) {
            if (!(levels_ & (1u << level))) continue;
            const double s = std::ldexp(size0_, level);
            const long long ix = static_cast<long long>(std::floor((px - x0_) / s));
            const long long iy = static_cast<long long>(std::floor((py - y0_) / s));
            const std::uint32_t* end = nullptr;
            if (const std::uint32_t* ids = cell(cell_key(level, ix, iy), end)) scan(ids, end, xd, yd, best, test);
        }
    }
    return best == INT_MAX ? 0 : best;
}

int ElementIndex::find(float xd, float yd) const
{
    return search(always_, xd, yd, in_triangle);
}

int ElementIndex::find_near(float xd, float yd) const
{
    return search(near_always_, xd, yd, near_triangle);
}

} // namespace mesh2
