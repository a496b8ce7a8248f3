#include "mesh2.hpp"

#include "common/console.hpp"
#include "common/numfmt.hpp"

#include <algorithm>
#include <cmath>

namespace mesh2 {

bool igual(float xa, float ya, float xb, float yb, float t)
{
    const float tx = std::fabs((xa + xb) / 2.0f) * 1e-5f + t;
    const float ty = std::fabs((ya + yb) / 2.0f) * 1e-5f + t;
    return std::fabs(xa - xb) <= tx && std::fabs(ya - yb) <= ty;
}

int find_linear(const Vec1<float>& x, const Vec1<float>& y, int n, float xm, float ym, float t)
{
    for (int i = 1; i <= n; ++i)
        if (igual(x(i), y(i), xm, ym, t)) return i;
    return 0;
}

NodeIndex::NodeIndex(const Vec1<float>& x, const Vec1<float>& y, int n, float t, float xmin, float xmax,
                     float ymin, float ymax)
    : x_(x), y_(y), t_(t), x0_(xmin), y0_(ymin)
{
    // The largest tolerance any pair of points inside the bounds can have,
    // with a margin for the rounding of the bounds.
    const double big = std::max({std::fabs(xmin), std::fabs(xmax), std::fabs(ymin), std::fabs(ymax)});
    const double tolmax = (big * 1e-5 + t) * 1.01 + 1e-30;
    // Cells of twice the tolerance: a point's coinciding nodes lie in its
    // cell or a neighbouring one, and a cell holds about one node however the
    // mesh is graded (cells of the mean spacing held hundreds in the fine
    // part of a graded mesh).  Only the cells holding nodes are kept.
    size_ = 2.0 * tolmax;
    if (!(size_ > 0.0)) size_ = 1.0;
    cells_.reserve(static_cast<std::size_t>(n) * 2);
    for (int i = 1; i <= n; ++i) add(i);
}

long long NodeIndex::cell_of(double cx, double cy) const
{
    const long long ix = static_cast<long long>(std::floor((cx - x0_) / size_));
    const long long iy = static_cast<long long>(std::floor((cy - y0_) / size_));
    return ix * 4000037LL + iy;
}

void NodeIndex::add(int node) { cells_[cell_of(x_(node), y_(node))].push_back(node); }

int NodeIndex::find(float xm, float ym) const
{
    const long long ix = static_cast<long long>(std::floor((xm - x0_) / size_));
    const long long iy = static_cast<long long>(std::floor((ym - y0_) / size_));
    int best = 0;
    for (long long dx = -1; dx <= 1; ++dx)
        for (long long dy = -1; dy <= 1; ++dy) {
            const auto it = cells_.find((ix + dx) * 4000037LL + (iy + dy));
            if (it == cells_.end()) continue;
            for (int i : it->second) {  // ascending within a cell
                if (best != 0 && i >= best) break;
                if (igual(x_(i), y_(i), xm, ym, t_)) {
                    best = i;
                    break;
                }
            }
        }
    return best;
}

int verno(float xm, float ym, int& nno, Vec1<float>& x, Vec1<float>& y, NodeIndex& index, const Rules& rules)
{
    const int np = index.find(xm, ym);
    if (np != 0) return np;
    if (nno >= rules.max_nodes) {
        common::blank_lines(2);
        common::say(" The Second Order Mesh Exceeds" + common::fmt_i(rules.max_nodes, 7) + " Nodes");
        common::stop();
    }
    ++nno;
    x(nno) = xm;
    y(nno) = ym;
    index.add(nno);
    return nno;
}

void chgmesh(int nel, int& nno, Mat2<int>& ktri, Vec1<float>& x, Vec1<float>& y, float padrao, const Rules& rules)
{
    if (rules.post) {
        common::say();
        common::say(" Defining Second Order Mesh....");
    } else {
        common::say("    Defining Second Order Mesh....");
    }
    const float t = padrao * 1e-5f;
    float xmin = x(1), xmax = x(1), ymin = y(1), ymax = y(1);
    for (int i = 1; i <= nno; ++i) {
        xmin = std::min(xmin, x(i));
        xmax = std::max(xmax, x(i));
        ymin = std::min(ymin, y(i));
        ymax = std::max(ymax, y(i));
    }
    NodeIndex index(x, y, nno, t, xmin, xmax, ymin, ymax);
    auto mid = [&](int a, int b) {
        const float xm = (x(a) + x(b)) / 2.0f;
        const float ym = (y(a) + y(b)) / 2.0f;
        return verno(xm, ym, nno, x, y, index, rules);
    };
    for (int e = 1; e <= nel; ++e) {
        const int n1 = ktri(e, 1), n2 = ktri(e, 2), n3 = ktri(e, 3), n4 = ktri(e, 4), mat = ktri(e, 5);
        const int m12 = mid(n1, n2);
        const int m23 = mid(n2, n3);
        int row[9];
        if (n4 != 0) {
            const int m34 = mid(n3, n4);
            const int m41 = mid(n4, n1);
            const int q[9] = {n1, m12, n2, m23, n3, m34, n4, m41, mat};
            std::copy(q, q + 9, row);
        } else {
            const int m31 = mid(n3, n1);
            const int q[9] = {n1, m12, n2, m23, n3, m31, 0, 0, mat};
            std::copy(q, q + 9, row);
        }
        for (int j = 1; j <= 9; ++j) ktri(e, j) = row[j - 1];
    }
}

namespace {

// Exchange sort of a strip by key, in the exact order of comparisons that
// fixes the result for equal keys: for pass c = 1..m, for p = m down to
// c + 1, exchange when key(p) <= key(p - 1).
void sort_strip(std::vector<int>& nodes, std::vector<float>& keys)
{
    const int m = static_cast<int>(nodes.size());
    for (int c = 1; c <= m; ++c)
        for (int p = m; p >= c + 1; --p)
            if (keys[static_cast<std::size_t>(p - 1)] <= keys[static_cast<std::size_t>(p - 2)]) {
                std::swap(keys[static_cast<std::size_t>(p - 1)], keys[static_cast<std::size_t>(p - 2)]);
                std::swap(nodes[static_cast<std::size_t>(p - 1)], nodes[static_cast<std::size_t>(p - 2)]);
            }
}

// The strips' bounds, from the top down: strip k holds the values v with
// lo[k] < v <= hi[k]; hi[k + 1] = lo[k].  Only the first top and the last
// bottom are widened.
void strip_bounds(float vmax, float var, int ndivi, float widen_last, std::vector<float>& lo, std::vector<float>& hi)
{
    float v1 = vmax, v2 = vmax - var;
    lo.resize(static_cast<std::size_t>(ndivi));
    hi.resize(static_cast<std::size_t>(ndivi));
    for (int k = 1; k <= ndivi; ++k) {
        if (k == 1) v1 = v1 + var / 100.0f;
        if (k == ndivi) v2 = v2 - widen_last;
        hi[static_cast<std::size_t>(k - 1)] = v1;
        lo[static_cast<std::size_t>(k - 1)] = v2;
        v1 = v2;
        v2 = v2 - var;
    }
}

// Strip of a value: the first k (from the top) with lo[k] < v; it holds v
// when v <= hi[k].  0 when no strip holds it.
int strip_of(float v, const std::vector<float>& lo, const std::vector<float>& hi)
{
    // lo is non-increasing: find the first index with lo < v.
    int a = 0, b = static_cast<int>(lo.size());
    while (a < b) {
        const int c = (a + b) / 2;
        if (lo[static_cast<std::size_t>(c)] < v) b = c;
        else a = c + 1;
    }
    if (a == static_cast<int>(lo.size())) return 0;
    return v <= hi[static_cast<std::size_t>(a)] ? a + 1 : 0;
}

} // namespace

int strip_count(int nno, int krep)
{
    const int root = static_cast<int>(std::sqrt(static_cast<float>(nno)));
    return root * (krep == 2 ? 18 : 2);
}

void renum(int nel, int nno, int irep, int krep, Mat2<int>& ktri, Vec1<float>& x, Vec1<float>& y,
           const Rules& rules)
{
    const int ndivi = strip_count(nno, krep);
    // Value and key of every node, and the strip bounds.
    std::vector<float> val(static_cast<std::size_t>(nno + 1)), key(static_cast<std::size_t>(nno + 1));
    std::vector<float> lo, hi;
    if (krep == 2) {
        float rmax = -1e10f, rmin = 1e10f;
        for (int i = 1; i <= nno; ++i) {
            const double xd = x(i), yd = y(i);
            const float raio = static_cast<float>(std::sqrt(xd * xd + yd * yd));
            val[static_cast<std::size_t>(i)] = raio;
            key[static_cast<std::size_t>(i)] = raio <= 1e-5f ? 0.0f : x(i) / raio;
            rmax = std::max(rmax, raio);
            rmin = std::min(rmin, raio);
        }
        const float rvar = (rmax - rmin) / static_cast<float>(ndivi);
        strip_bounds(rmax, rvar, ndivi, rvar / 10.0f, lo, hi);
    } else {
        float xmin = 99999.0f, xmax = -99999.0f, ymin = 99999.0f, ymax = -99999.0f;
        for (int i = 1; i <= nno; ++i) {
            xmin = std::min(xmin, x(i));
            xmax = std::max(xmax, x(i));
            ymin = std::min(ymin, y(i));
            ymax = std::max(ymax, y(i));
        }
        const float xvar = (xmax - xmin) / static_cast<float>(ndivi);
        const float yvar = (ymax - ymin) / static_cast<float>(ndivi);
        bool in_x;
        if (irep == 0) in_x = xvar > yvar;
        else if (krep == 0) in_x = false;
        else if (krep == 1) in_x = true;
        else in_x = xvar > yvar;
        for (int i = 1; i <= nno; ++i) {
            val[static_cast<std::size_t>(i)] = in_x ? x(i) : y(i);
            key[static_cast<std::size_t>(i)] = in_x ? y(i) : x(i);
        }
        if (in_x) strip_bounds(xmax, xvar, ndivi, xvar / 100.0f, lo, hi);
        else strip_bounds(ymax, yvar, ndivi, yvar / 100.0f, lo, hi);
    }

    // Each strip's nodes in increasing node number, then sorted and numbered.
    std::vector<std::vector<int>> strips(static_cast<std::size_t>(ndivi));
    for (int i = 1; i <= nno; ++i) {
        const int k = strip_of(val[static_cast<std::size_t>(i)], lo, hi);
        if (k != 0) strips[static_cast<std::size_t>(k - 1)].push_back(i);
    }
    Vec1<int> renu(nno);
    int counter = 0;
    std::vector<float> keys;
    for (auto& s : strips) {
        if (s.empty()) continue;
        keys.clear();
        for (int i : s) keys.push_back(key[static_cast<std::size_t>(i)]);
        sort_strip(s, keys);
        for (int i : s) renu(i) = ++counter;
    }
    if (counter != nno) {
        if (rules.post)
            common::say(" Error: Only " + common::fmt_i(counter, 4) + "Nodes Renumbered");
        else
            common::say(" Error: Only " + common::fmt_i(counter, 5) + " Nodes Renumbered; Total is " +
                        common::fmt_i(nno, 5));
        common::stop();
    }

    for (int e = 1; e <= nel; ++e) {
        for (int j = 1; j <= 6; ++j) ktri(e, j) = renu(ktri(e, j));
        if (ktri(e, 8) != 0)
            for (int j = 7; j <= 8; ++j) ktri(e, j) = renu(ktri(e, j));
    }
    Vec1<float> xaux(nno), yaux(nno);
    for (int i = 1; i <= nno; ++i) {
        xaux(renu(i)) = x(i);
        yaux(renu(i)) = y(i);
    }
    for (int i = 1; i <= nno; ++i) {
        x(i) = xaux(i);
        y(i) = yaux(i);
    }
    if (rules.post) common::say(" New Number of Nodes=" + common::fmt_i(nno, 5));
}

} // namespace mesh2
