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

// Why the index gives exactly the answer of the search
// -----------------------------------------------------
// The index may skip a triangle for a point only when the search's own test,
// as computed in floats, is sure to fail there.  Each triangle therefore gets
// a box that holds every point the computed test can accept; the triangle is
// listed in the cells its box meets, and a point is tested against the
// triangles of its cells, lowest element first, with the very same test.
//
// The box.  Let A(P) = area(P, a, b) in exact arithmetic and Ã(P) the float
// value.  It is a sum of six products evaluated left to right, so (an inner
// product of length 6, round to nearest, no fused multiply-add)
//     |Ã − A| ≤ γ6·S + 6η,   γ6 = 6u/(1 − 6u), u = 2^-24, η = 2^-150,
// where S is the sum of the six |products| and η covers underflow.  With
// X, Y the largest |x|, |y| of the corners, S ≤ 2XY + 2X|yP| + 2Y|xP|: call
// the right-hand side of the error bound E(P); it serves all three sides.
// The exact values of the three sides add up to 2Δ, twice the exact area of
// the triangle, so for a counter-clockwise triangle (Δ > 0) the barycentric
// coordinates of P are λi = Ai/2Δ.  If the computed test accepts P, every
// Ai ≥ −E(P), so every λi ≥ −ε with ε = E(P)/2Δ; at most two are negative
// (they add up to 1), and xP − xmin = Σ λi (xi − xmin) ≥ −2ε·wx (wx the
// width of the triangle); likewise for xmax and for y.  P then lies in the
// triangle's bounding box grown by 2ε·wx and 2ε·wy, so |xP| ≤ X + 2ε·wx and
// |yP| ≤ Y + 2ε·wy, which put into E(P) = 2Δ·ε give
//     ε·(2Δ − 4γ6·(X·wy + Y·wx)) ≤ 6γ6·X·Y + 6η.
// When the bracket D is positive, ε ≤ (6γ6·X·Y + 6η)/D for every accepted
// point: a bound that does not depend on P.  The box is computed in double
// with generous margins for its own rounding (the triangle's area from a
// lower bound, the rest rounded up).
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

constexpr double gamma6 = 3.6e-7;   // ≥ 6u/(1 − 6u) = 3.5763e-7
constexpr double eta6 = 1e-44;      // ≥ 6·2^-150 = 4.2e-45
constexpr float safe = 1e15f;       // largest coordinate of the bound above
constexpr int max_level = 30;

struct Box {
    double xlo, ylo, xhi, yhi;
};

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
    const double px = 2.0 * eps * wx * (1 + 1e-9), py = 2.0 * eps * wy * (1 + 1e-9);
    // Each end moved out by a further 2^-48 of its size, far more than the
    // rounding of the subtraction or addition.
    box.xlo = xmin - px - 0x1p-48 * (std::fabs(xmin) + px);
    box.xhi = xmax + px + 0x1p-48 * (std::fabs(xmax) + px);
    box.ylo = ymin - py - 0x1p-48 * (std::fabs(ymin) + py);
    box.yhi = ymax + py + 0x1p-48 * (std::fabs(ymax) + py);
    return std::isfinite(box.xlo) && std::isfinite(box.xhi) && std::isfinite(box.ylo) && std::isfinite(box.yhi);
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
        if (!accept_box(c, b)) {
            always_.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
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
    std::vector<std::pair<std::uint64_t, std::uint32_t>> entries;
    entries.reserve(indexed.size() * 4);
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
            for (long long iy = iy0; iy <= iy1; ++iy) entries.emplace_back(cell_key(level, ix, iy), i);
    }
    std::sort(entries.begin(), entries.end());  // by cell, then ascending triangle
    ids_.reserve(entries.size());
    std::vector<std::uint64_t> cell_keys;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        if (k == 0 || entries[k].first != entries[k - 1].first) {
            cell_keys.push_back(entries[k].first);
            start_.push_back(static_cast<std::uint32_t>(ids_.size()));
        }
        ids_.push_back(entries[k].second);
    }
    start_.push_back(static_cast<std::uint32_t>(ids_.size()));
    std::size_t capacity = 16;
    while (capacity < 2 * cell_keys.size()) capacity *= 2;
    mask_ = capacity - 1;
    keys_.assign(capacity, empty_key);
    slot_cell_.assign(capacity, 0);
    for (std::size_t c = 0; c < cell_keys.size(); ++c) {
        std::uint64_t h = mix(cell_keys[c]) & mask_;
        while (keys_[h] != empty_key) h = (h + 1) & mask_;
        keys_[h] = cell_keys[c];
        slot_cell_[h] = static_cast<std::uint32_t>(c);
    }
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

void ElementIndex::scan(const std::uint32_t* ids, const std::uint32_t* end, float xd, float yd, int& best) const
{
    for (; ids != end; ++ids) {
        const Tri& t = tris_[*ids];
        if (t.element >= best) return;
        if (in_triangle(xd, yd, t.x1, t.y1, t.x2, t.y2, t.x3, t.y3)) {
            best = t.element;
            return;
        }
    }
}

int ElementIndex::find(float xd, float yd) const
{
    int best = INT_MAX;
    if (!(std::fabs(xd) <= safe && std::fabs(yd) <= safe)) {
        // Beyond the bound of the boxes: every triangle, in order.
        for (const Tri& t : tris_)
            if (in_triangle(xd, yd, t.x1, t.y1, t.x2, t.y2, t.x3, t.y3)) return t.element;
        return 0;
    }
    scan(always_.data(), always_.data() + always_.size(), xd, yd, best);
    const double px = xd, py = yd;
    if (px >= x0_ && px <= x1_ && py >= y0_ && py <= y1_) {
        for (int level = 0; level <= max_level; ++level) {
            if (!(levels_ & (1u << level))) continue;
            const double s = std::ldexp(size0_, level);
            const long long ix = static_cast<long long>(std::floor((px - x0_) / s));
            const long long iy = static_cast<long long>(std::floor((py - y0_) / s));
            const std::uint32_t* end = nullptr;
            if (const std::uint32_t* ids = cell(cell_key(level, ix, iy), end)) scan(ids, end, xd, yd, best);
        }
    }
    return best == INT_MAX ? 0 : best;
}

} // namespace mesh2
