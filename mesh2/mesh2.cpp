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
    std::size_t cap = 16;
    while (cap < static_cast<std::size_t>(n) * 4) cap *= 2;  // room for the mid-side nodes to come
    cell_.assign(cap, 0);
    first_.assign(cap, 0);
    last_.assign(cap, 0);
    next_.reserve(static_cast<std::size_t>(n) * 4 + 1);
    next_.assign(static_cast<std::size_t>(n) + 1, 0);
    for (int i = 1; i <= n; ++i) add(i);
}

long long NodeIndex::cell_of(double cx, double cy) const
{
    const long long ix = static_cast<long long>(std::floor((cx - x0_) / size_));
    const long long iy = static_cast<long long>(std::floor((cy - y0_) / size_));
    return ix * 4000037LL + iy;
}

std::size_t NodeIndex::slot_of(long long cell) const
{
    const std::size_t mask = cell_.size() - 1;
    std::size_t s = static_cast<std::size_t>((static_cast<unsigned long long>(cell) * 0x9E3779B97F4A7C15ULL) >> 20) & mask;
    while (first_[s] != 0 && cell_[s] != cell) s = (s + 1) & mask;
    return s;
}

void NodeIndex::grow()
{
    std::vector<long long> cell(cell_.size() * 2, 0);
    std::vector<int> first(cell.size(), 0), last(cell.size(), 0);
    cell.swap(cell_), first.swap(first_), last.swap(last_);
    for (std::size_t k = 0; k < cell.size(); ++k)
        if (first[k] != 0) {
            const std::size_t s = slot_of(cell[k]);
            cell_[s] = cell[k], first_[s] = first[k], last_[s] = last[k];
        }
}

void NodeIndex::add(int node)
{
    if (static_cast<std::size_t>(node) >= next_.size()) next_.resize(static_cast<std::size_t>(node) + 1, 0);
    next_[static_cast<std::size_t>(node)] = 0;
    const long long cell = cell_of(x_(node), y_(node));
    std::size_t s = slot_of(cell);
    if (first_[s] == 0) {
        if ((used_ + 1) * 2 > cell_.size()) {
            grow();
            s = slot_of(cell);
        }
        ++used_;
        cell_[s] = cell, first_[s] = node, last_[s] = node;
        return;
    }
    // Nodes are added in increasing number: the chain stays ascending.
    next_[static_cast<std::size_t>(last_[s])] = node;
    last_[s] = node;
}

int NodeIndex::find(float xm, float ym) const
{
    const long long ix = static_cast<long long>(std::floor((xm - x0_) / size_));
    const long long iy = static_cast<long long>(std::floor((ym - y0_) / size_));
    int best = 0;
    for (long long dx = -1; dx <= 1; ++dx)
        for (long long dy = -1; dy <= 1; ++dy) {
            const std::size_t s = slot_of((ix + dx) * 4000037LL + (iy + dy));
            for (int i = first_[s]; i != 0; i = next_[static_cast<std::size_t>(i)]) {  // ascending within a cell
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

// Counts over positions 0..n-1 (a Fenwick tree).
class Counts {
public:
    explicit Counts(int n) : t_(static_cast<std::size_t>(n) + 1, 0) {}
    void add(int i, int d)
    {
        for (++i; i < static_cast<int>(t_.size()); i += i & -i) t_[static_cast<std::size_t>(i)] += d;
    }
    // Sum over positions 0..i-1.
    int before(int i) const
    {
        int s = 0;
        for (; i > 0; i -= i & -i) s += t_[static_cast<std::size_t>(i)];
        return s;
    }
    // The position holding the k-th (1-based) count, counts being 0 or 1.
    int kth(int k) const
    {
        int pos = 0, step = 1;
        while (step * 2 < static_cast<int>(t_.size())) step *= 2;
        for (; step > 0; step /= 2)
            if (pos + step < static_cast<int>(t_.size()) && t_[static_cast<std::size_t>(pos + step)] < k) {
                pos += step;
                k -= t_[static_cast<std::size_t>(pos)];
            }
        return pos;
    }

private:
    std::vector<int> t_;
};

// The order the exchange sort leaves g >= 2 equal keys in.  Only the keys
// not above theirs matter (a larger key never moves an equal one past
// another), and among those the equal keys are the largest: in pass c every
// one of them at positions c..n-1 moves one place right (whatever is carried
// passes over it), except the run of them ending at position n, whose last
// is carried to the run's front (it stops at the first smaller key).  So
// the runs outside the last move right together, the one i-th from the left
// (at pos[i], 1-based, among the n = smaller + g keys) joins the last run
// before pass smaller + i - pos[i] + 1, and the last run turns by one place
// in each of the passes 1..smaller; the passes after those place the run
// from its end.  The run is kept as a ring with a start: a pass moves the
// start back one place, a joining key is put in the ring before the start
// and becomes it.  The ring's order comes from where each key was put,
// placed from the last put (each in the free slot of its rank).
void equal_keys_order(const std::vector<int>& pos, const std::vector<int>& ids, int smaller, int* out)
{
    const int g = static_cast<int>(pos.size());
    std::vector<int> put(static_cast<std::size_t>(g));
    long long size = 0, start = 0, pass = 1;  // pass: the first pass not yet applied
    const auto turn = [&](long long last) {
        if (last >= pass) {
            if (size > 0) start = ((start - (last - pass + 1)) % size + size) % size;
            pass = last + 1;
        }
    };
    for (int i = g; i >= 1; --i) {
        const long long joins = static_cast<long long>(smaller) + i - pos[static_cast<std::size_t>(i - 1)] + 1;
        turn(std::min<long long>(joins - 1, smaller));
        put[static_cast<std::size_t>(g - i)] = static_cast<int>(start);
        ++size;
    }
    turn(smaller);
    // put[q] is the place of the q-th key put (the (g - q)-th from the left),
    // in a ring of q keys.
    std::vector<int> ring(static_cast<std::size_t>(g));
    Counts free_slots(g);
    for (int q = 0; q < g; ++q) free_slots.add(q, 1);
    for (int q = g - 1; q >= 0; --q) {
        const int slot = free_slots.kth(put[static_cast<std::size_t>(q)] + 1);
        free_slots.add(slot, -1);
        ring[static_cast<std::size_t>(slot)] = ids[static_cast<std::size_t>(g - 1 - q)];
    }
    // The run from its start, placed from its end.
    for (int r = 0; r < g; ++r)
        out[r] = ring[static_cast<std::size_t>((start + (g - 1 - r)) % g)];
}

} // namespace

void sort_strip_exchange(std::vector<int>& nodes, std::vector<float>& keys)
{
    const int m = static_cast<int>(nodes.size());
    for (int c = 1; c <= m; ++c)
        for (int p = m; p >= c + 1; --p)
            if (keys[static_cast<std::size_t>(p - 1)] <= keys[static_cast<std::size_t>(p - 2)]) {
                std::swap(keys[static_cast<std::size_t>(p - 1)], keys[static_cast<std::size_t>(p - 2)]);
                std::swap(nodes[static_cast<std::size_t>(p - 1)], nodes[static_cast<std::size_t>(p - 2)]);
            }
}

void sort_strip(std::vector<int>& nodes, std::vector<float>& keys)
{
    const int m = static_cast<int>(nodes.size());
    if (m < 2) return;
    for (float k : keys)
        if (std::isnan(k)) {
            sort_strip_exchange(nodes, keys);
            return;
        }
    // Increasing key, equal keys in the order they came in; then each group
    // of equal keys put in the exchange sort's order.
    std::vector<int> order(static_cast<std::size_t>(m));
    for (int i = 0; i < m; ++i) order[static_cast<std::size_t>(i)] = i;
    const auto key = [&](int i) { return keys[static_cast<std::size_t>(i)]; };
    std::sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b) || (!(key(b) < key(a)) && a < b); });
    std::vector<int> sorted(static_cast<std::size_t>(m));
    Counts placed(m);  // the keys below the group, by position in the strip
    std::vector<int> pos, ids;
    for (int s = 0; s < m;) {
        int e = s + 1;
        while (e < m && !(key(order[static_cast<std::size_t>(s)]) < key(order[static_cast<std::size_t>(e)]))) ++e;
        if (e - s == 1) {
            sorted[static_cast<std::size_t>(s)] = order[static_cast<std::size_t>(s)];
        } else {
            pos.clear();
            ids.clear();
            for (int q = s; q < e; ++q) {
                const int i = order[static_cast<std::size_t>(q)];
                pos.push_back(placed.before(i) + (q - s) + 1);
                ids.push_back(i);
            }
            equal_keys_order(pos, ids, s, &sorted[static_cast<std::size_t>(s)]);
        }
        if (e < m)  // the last group's counts are not needed
            for (int q = s; q < e; ++q) placed.add(order[static_cast<std::size_t>(q)], 1);
        s = e;
    }
    std::vector<int> nodes_in(nodes);
    std::vector<float> keys_in(keys);
    for (int q = 0; q < m; ++q) {
        nodes[static_cast<std::size_t>(q)] = nodes_in[static_cast<std::size_t>(sorted[static_cast<std::size_t>(q)])];
        keys[static_cast<std::size_t>(q)] = keys_in[static_cast<std::size_t>(sorted[static_cast<std::size_t>(q)])];
    }
}

namespace {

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
