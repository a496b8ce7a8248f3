// The problem built from a model taken out of Gmsh: the naming rule of the
// physical groups, the node numbering for a small band, the elements turned
// counter-clockwise, the boundary lines and periodic pairs, and the limits.
#include "nmmesh.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <numeric>
#include <set>

namespace nmmesh {

namespace {

// A whole number written in full (sign allowed), within lo..hi.
bool whole(const std::string& s, int lo, int hi, int& v)
{
    // Rejects empty text and any trailing character after the digits ("3x"), and numbers outside
    // lo..hi; `v` is changed only on success.
    if (s.empty()) return false;
    char* end = nullptr;
    const long n = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0' || n < lo || n > hi) return false;
    v = static_cast<int>(n);
    return true;
}

// Splits on spaces only, so runs of spaces make no empty words while a tab stays inside a word.
std::vector<std::string> words(const std::string& s)
{
    std::vector<std::string> w;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') ++i;
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ') ++j;
        if (j > i) w.push_back(s.substr(i, j - i));
        i = j;
    }
    return w;
}

std::string upper(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

// Case does not matter: "m3 s-1" becomes M3 and S-1, giving material 3 and source -1; "M2" alone
// gives source 0, while three words, a material of 31 or a source of 51 are refused.
bool surface_name(const std::string& name, int& mat, int& source)
{
    const std::vector<std::string> w = words(upper(name));
    if (w.empty() || w.size() > 2 || w[0][0] != 'M' || !whole(w[0].substr(1), 1, 30, mat)) return false;
    source = 0;
    if (w.size() == 2) return w[1][0] == 'S' && whole(w[1].substr(1), -50, 50, source);
    return true;
}

// "v1.5" gives a potential of 1.5 and "anti" the anti kind; a lone "V", trailing text, or an
// infinite or NaN value is unknown, and `value` is set only for a potential.
CurveKind curve_name(const std::string& name, float& value)
{
    const std::vector<std::string> w = words(upper(name));
    if (w.size() != 1) return CurveKind::unknown;
    if (w[0] == "ANTI") return CurveKind::anti;
    if (w[0][0] != 'V' || w[0].size() < 2) return CurveKind::unknown;
    const std::string num = w[0].substr(1);
    char* end = nullptr;
    const float v = std::strtof(num.c_str(), &end);
    if (*end != '\0' || !std::isfinite(v)) return CurveKind::unknown;
    value = v;
    return CurveKind::potential;
}

// Returns a permutation: order[k] is the node placed at position k; e[3] < 0 marks a triangle, and
// every pair of an element's corners becomes neighbours.
std::vector<int> band_order(int n, const std::vector<std::array<int, 4>>& elements)
{
    // Neighbours through the elements' sides (a quadrilateral's diagonals
    // couple its nodes too, but the sides give the same levels).
    std::vector<std::vector<int>> adj(static_cast<std::size_t>(n));
    for (const auto& e : elements) {
        const int k = e[3] < 0 ? 3 : 4;
        for (int i = 0; i < k; ++i)
            for (int j = 0; j < k; ++j)
                if (i != j) adj[static_cast<std::size_t>(e[static_cast<std::size_t>(i)])].push_back(e[static_cast<std::size_t>(j)]);
    }
    // Sorting and removing duplicates makes a node's degree its count of distinct neighbours,
    // though many elements share each side.
    for (auto& a : adj) {
        std::sort(a.begin(), a.end());
        a.erase(std::unique(a.begin(), a.end()), a.end());
    }
    auto degree = [&](int v) { return adj[static_cast<std::size_t>(v)].size(); };
    std::vector<int> level(static_cast<std::size_t>(n), -1);
    // Breadth-first levels from `start` over its component: the nodes in
    // order, and the last level's node of least degree.
    auto levels = [&](int start, std::vector<int>& seen, int& far, int& depth) {
        seen.clear();
        seen.push_back(start);
        level[static_cast<std::size_t>(start)] = 0;
        for (std::size_t h = 0; h < seen.size(); ++h)
            for (int w : adj[static_cast<std::size_t>(seen[h])])
                if (level[static_cast<std::size_t>(w)] < 0) {
                    level[static_cast<std::size_t>(w)] = level[static_cast<std::size_t>(seen[h])] + 1;
                    seen.push_back(w);
                }
        depth = level[static_cast<std::size_t>(seen.back())];
        far = seen.back();
        // Among the nodes of the deepest level, the one of least degree becomes `far`; on equal
        // degree the one reached first is kept.
        for (int v : seen)
            if (level[static_cast<std::size_t>(v)] == depth && degree(v) < degree(far)) far = v;
        for (int v : seen) level[static_cast<std::size_t>(v)] = -1;
    };
    std::vector<char> done(static_cast<std::size_t>(n), 0);
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(n));
    std::vector<int> seen;
    for (int s = 0; s < n; ++s) {
        if (done[static_cast<std::size_t>(s)]) continue;
        // A pseudo-peripheral start: move to the far end while the levels deepen.
        int start = s, far = s, depth = 0;
        levels(start, seen, far, depth);
        // At most eight moves: each pass restarts from the far node and stops as soon as the depth
        // no longer grows.
        for (int pass = 0; pass < 8; ++pass) {
            int far2 = far, depth2 = 0;
            levels(far, seen, far2, depth2);
            if (depth2 <= depth) break;
            start = far;
            far = far2;
            depth = depth2;
        }
        // Cuthill-McKee from the start: neighbours by increasing degree.
        const std::size_t first = order.size();
        order.push_back(start);
        done[static_cast<std::size_t>(start)] = 1;
        // `order` serves as the queue; a node is marked done when queued, so each node enters once
        // even when several neighbours reach it.
        for (std::size_t h = first; h < order.size(); ++h) {
            std::vector<int> next;
            for (int w : adj[static_cast<std::size_t>(order[h])])
                if (!done[static_cast<std::size_t>(w)]) {
                    done[static_cast<std::size_t>(w)] = 1;
                    next.push_back(w);
                }
            std::stable_sort(next.begin(), next.end(), [&](int a, int b) { return degree(a) < degree(b); });
            order.insert(order.end(), next.begin(), next.end());
        }
        // Reversing this component's part of the order turns the Cuthill-McKee numbering into the
        // reverse one; components follow one another in the order their first node is met.
        std::reverse(order.begin() + static_cast<std::ptrdiff_t>(first), order.end());
    }
    return order;
}

// The greatest spread of node numbers within one element: a triangle of nodes 5, 9 and 7 gives 4;
// ktri(e, 4) == 0 marks a triangle.
int half_band(const files::ProblemData& p)
{
    int b = 0;
    for (int e = 1; e <= p.nel; ++e) {
        const int k = p.ktri(e, 4) == 0 ? 3 : 4;
        int lo = p.ktri(e, 1), hi = lo;
        for (int j = 2; j <= k; ++j) lo = std::min(lo, p.ktri(e, j)), hi = std::max(hi, p.ktri(e, j));
        b = std::max(b, hi - lo);
    }
    return b;
}

namespace {

// Commas are placed where the count of digits still to come is a multiple of three: 1234567
// becomes 1,234,567.
std::string count_text(long n)
{
    // digits in groups of three: 100,000
    const std::string d = std::to_string(n);
    std::string s;
    for (std::size_t i = 0; i < d.size(); ++i) {
        if (i > 0 && (d.size() - i) % 3 == 0) s += ',';
        s += d[i];
    }
    return s;
}

// A count equal to the limit is accepted; only a larger one is refused.
void limit(long n, long max, const std::string& what)
{
    if (n > max)
        throw Refused("the model has " + count_text(n) + " " + what + ": more than the limit of " + count_text(max) +
                      " " + what);
}

// Chains of nodes from segments: each chain follows the segments from an
// end (a node with one segment) or, for a closed curve, goes round and
// repeats its first node at the end.
std::vector<std::vector<int>> chains(const std::vector<std::array<int, 2>>& segs)
{
    // `at` lists the segments touching each node; at a node touched by three or more segments the
    // walk takes the first unused one and the rest start chains of their own later.
    std::map<int, std::vector<std::size_t>> at;
    for (std::size_t s = 0; s < segs.size(); ++s) {
        at[segs[s][0]].push_back(s);
        at[segs[s][1]].push_back(s);
    }
    std::vector<char> used(segs.size(), 0);
    std::vector<std::vector<int>> out;
    // Segments (1,2) and (2,3) give the chain 1, 2, 3; a closed loop (1,2), (2,3), (3,1) gives 1,
    // 2, 3, 1.
    auto walk = [&](int start) {
        std::vector<int> c{start};
        int v = start;
        for (;;) {
            std::size_t next = segs.size();
            for (std::size_t s : at[v])
                if (!used[s]) {
                    next = s;
                    break;
                }
            if (next == segs.size()) break;
            used[next] = 1;
            v = segs[next][0] == v ? segs[next][1] : segs[next][0];
            c.push_back(v);
        }
        out.push_back(c);
    };
    // Open chains from their ends first (in the direction of the curve's
    // segments), then the closed ones.
    for (std::size_t s = 0; s < segs.size(); ++s)
        for (int v : segs[s])
            if (!used[s] && at[v].size() == 1) walk(v);
    for (std::size_t s = 0; s < segs.size(); ++s)
        if (!used[s]) walk(segs[s][0]);
    return out;
}

} // namespace

files::ProblemData build_problem(const Model& m, float fatul)
{
    // Every physical surface name is checked before any node is numbered, so one bad name refuses
    // the whole model.
    if (m.surfaces.empty())
        throw Refused("the model has no physical surface: name each surface M<material> or M<material> S<source>");
    // Surfaces: material and source of every element.
    std::vector<std::array<int, 4>> elems;
    std::vector<int> emat;
    std::vector<float> esrc;
    for (const Surface& s : m.surfaces) {
        int mat = 0, src = 0;
        if (!surface_name(s.name, mat, src))
            throw Refused("physical surface \"" + s.name + "\": unknown name (surfaces are named M<material 1 to 30>" +
                          " or M<material> S<source -50 to 50>, as M2 or M3 S-1)");
        for (const auto& e : s.elements) {
            elems.push_back(e);
            emat.push_back(mat);
            esrc.push_back(static_cast<float>(src));
        }
    }
    limit(static_cast<long>(elems.size()), max_elements, "elements");
    if (elems.empty()) throw Refused("the physical surfaces hold no elements (is the model meshed?)");

    // Nodes: those of the elements, numbered for a small band.
    const int nall = static_cast<int>(m.x.size());
    // Nodes are indexed in the order elements first use them; only element corners count, so a
    // node used by nothing but curves keeps index -1 and later number 0.
    std::vector<int> used_index(static_cast<std::size_t>(nall), -1);
    std::vector<int> used;
    for (const auto& e : elems)
        for (int j = 0; j < (e[3] < 0 ? 3 : 4); ++j) {
            const int v = e[static_cast<std::size_t>(j)];
            if (used_index[static_cast<std::size_t>(v)] < 0) {
                used_index[static_cast<std::size_t>(v)] = static_cast<int>(used.size());
                used.push_back(v);
            }
        }
    const int nno = static_cast<int>(used.size());
    limit(nno, max_nodes, "nodes");
    std::vector<std::array<int, 4>> local = elems;
    for (auto& e : local)
        for (int& v : e)
            if (v >= 0) v = used_index[static_cast<std::size_t>(v)];
    // number[model node] becomes its 1-based place in the band order, with 0 for nodes no element
    // uses, which the curve and periodic code below relies on.
    const std::vector<int> order = band_order(nno, local);
    std::vector<int> number(static_cast<std::size_t>(nall), 0);   // model node -> problem node (1-based)
    for (int k = 0; k < nno; ++k) number[static_cast<std::size_t>(used[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])])] = k + 1;

    files::ProblemData p;
    p.fatul = fatul;
    p.nno = nno;
    p.x.resize(nno);
    p.y.resize(nno);
    for (int v = 0; v < nall; ++v) {
        const int k = number[static_cast<std::size_t>(v)];
        if (k == 0) continue;
        p.x(k) = static_cast<float>(m.x[static_cast<std::size_t>(v)]);
        p.y(k) = static_cast<float>(m.y[static_cast<std::size_t>(v)]);
    }
    float xmin = 1e30f, xmax = -1e30f, ymin = 1e30f, ymax = -1e30f;
    for (int i = 1; i <= nno; ++i) {
        xmin = std::min(xmin, p.x(i)), xmax = std::max(xmax, p.x(i));
        ymin = std::min(ymin, p.y(i)), ymax = std::max(ymax, p.y(i));
    }
    // dpad is one twentieth of the diagonal of the nodes' bounding box: a 3 by 4 box has a
    // diagonal of 5 and gives 0.25.
    p.dpad = std::sqrt((xmax - xmin) * (xmax - xmin) + (ymax - ymin) * (ymax - ymin)) / 20.0f;

    // Elements in the order of their lowest node, corners counter-clockwise
    // from the stored (float) coordinates, which are the ones the solver uses.
    std::vector<std::size_t> eorder(elems.size());
    std::iota(eorder.begin(), eorder.end(), std::size_t{0});
    auto lowest = [&](std::size_t e) {
        int lo = nno + 1;
        for (int v : elems[e])
            if (v >= 0) lo = std::min(lo, number[static_cast<std::size_t>(v)]);
        return lo;
    };
    std::vector<int> low(elems.size());
    for (std::size_t e = 0; e < elems.size(); ++e) low[e] = lowest(e);
    // Elements follow their lowest problem node; the stable sort keeps the model's order among
    // elements that share it.
    std::stable_sort(eorder.begin(), eorder.end(), [&](std::size_t a, std::size_t b) { return low[a] < low[b]; });
    p.nel = static_cast<int>(elems.size());
    // Each row of ktri holds four corners, the fourth 0 for a triangle, then the material.
    p.ktri.resize(p.nel, 5);
    p.cotri.resize(p.nel);
    p.cotrf.resize(p.nel);
    for (int e = 1; e <= p.nel; ++e) {
        const std::size_t src = eorder[static_cast<std::size_t>(e - 1)];
        const auto& g = elems[src];
        const int k = g[3] < 0 ? 3 : 4;
        int c[4] = {0, 0, 0, 0};
        for (int j = 0; j < k; ++j) c[j] = number[static_cast<std::size_t>(g[static_cast<std::size_t>(j)])];
        // Twice the signed area of the triangle a, b, d, positive when it turns counter-clockwise.
        auto cross = [&](int a, int b, int d) {
            return (p.x(b) - p.x(a)) * (p.y(d) - p.y(a)) - (p.y(b) - p.y(a)) * (p.x(d) - p.x(a));
        };
        float twice = 0.0f;
        // The fan from corner 0 sums twice the element's area; a negative sum reverses corners 1
        // to k-1, so the clockwise (0,0), (0,1), (1,0) becomes (0,0), (1,0), (0,1).
        for (int j = 1; j + 1 < k; ++j) twice = twice + cross(c[0], c[j], c[j + 1]);
        if (twice < 0.0f) std::reverse(c + 1, c + k);
        // Every corner turns left: a flat or folded element cannot be solved.
        for (int j = 0; j < k; ++j)
            if (!(cross(c[j], c[(j + 1) % k], c[(j + 2) % k]) > 0.0f))
                throw Refused("element with nodes at (" + std::to_string(p.x(c[0])) + ", " + std::to_string(p.y(c[0])) +
                              ") is " + (k == 4 ? "flat or not convex" : "flat") + " (in drawing units)");
        for (int j = 0; j < 4; ++j) p.ktri(e, j + 1) = c[j];
        p.ktri(e, 5) = emat[src];
        p.cotri(e) = esrc[src];
        p.cotrf(e) = 0.0f;
    }

    // Lines of imposed potential: each curve a line in order along it (a
    // long curve in several lines sharing their end nodes); "ANTI" makes the
    // periodic pairs anti-periodic.
    for (const Curve& c : m.curves) {
        float value = 0.0f;
        const CurveKind kind = curve_name(c.name, value);
        if (kind == CurveKind::unknown)
            throw Refused("physical curve \"" + c.name + "\": unknown name (curves are named V<potential>, as V0 or " +
                          "V1.5, or ANTI for anti-periodic pairs)");
        // Any ANTI curve makes the whole problem anti-periodic; its own segments are not used.
        if (kind == CurveKind::anti) {
            p.nonper = 1;
            continue;
        }
        for (const auto& piece : c.pieces) {
            std::vector<std::array<int, 2>> segs;
            for (const auto& s : piece) {
                // A node numbered 0 belongs to no element, so the curve would impose a potential
                // where nothing is solved.
                const int a = number[static_cast<std::size_t>(s[0])], b = number[static_cast<std::size_t>(s[1])];
                if (a == 0 || b == 0)
                    throw Refused("physical curve \"" + c.name + "\" has nodes outside the physical surfaces");
                segs.push_back({a, b});
            }
            for (const auto& ch : chains(segs)) {
                // Successive lines share an end node, so the start moves on by max_line_nodes - 1;
                // with a limit of 10, a chain of 19 nodes gives nodes 1 to 10 and 10 to 19, and a
                // chain of a single node gives no line.
                for (std::size_t at = 0; at + 1 < ch.size(); at += max_line_nodes - 1) {
                    files::BoundaryLine l;
                    l.vi = value;
                    const std::size_t end = std::min(ch.size(), at + max_line_nodes);
                    l.nodes.assign(ch.begin() + static_cast<std::ptrdiff_t>(at), ch.begin() + static_cast<std::ptrdiff_t>(end));
                    p.lines.push_back(l);
                }
            }
        }
    }
    limit(static_cast<long>(p.lines.size()), max_lines, "lines of imposed potential");

    // Periodic pairs: (master node, its slave node) in order along the slave
    // curves, so that consecutive pairs are element sides on both sides.
    std::vector<std::array<int, 2>> pairs;
    {
        // Periodic segments with a node outside the elements are dropped instead of refused.
        std::vector<std::array<int, 2>> segs;
        for (const auto& s : m.periodic_segments) {
            const int a = number[static_cast<std::size_t>(s[0])], b = number[static_cast<std::size_t>(s[1])];
            if (a != 0 && b != 0) segs.push_back({a, b});
        }
        std::map<int, int> master;
        // Node maps that pair a node with itself are skipped, and a later entry for the same slave
        // overwrites an earlier one.
        for (const auto& [slave, mast] : m.master) {
            const int a = number[static_cast<std::size_t>(slave)], b = number[static_cast<std::size_t>(mast)];
            if (a != 0 && b != 0 && a != b) master[a] = b;
        }
        std::set<int> paired;
        // Walking the slave chains yields the pairs in order along each curve; the `paired` set
        // keeps the repeated first node of a closed chain, or a node shared by two chains, from
        // being paired twice.
        for (const auto& ch : chains(segs))
            for (int v : ch) {
                const auto it = master.find(v);
                if (it == master.end() || paired.count(v)) continue;
                paired.insert(v);
                pairs.push_back({it->second, v});
            }
    }
    limit(static_cast<long>(pairs.size()), max_pairs, "periodic pairs");
    // Row i of pairs holds the master node in column 1 and its slave in column 2, 1-based.
    p.pairs.resize(static_cast<int>(pairs.size()), 2);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        p.pairs(static_cast<int>(i) + 1, 1) = pairs[i][0];
        p.pairs(static_cast<int>(i) + 1, 2) = pairs[i][1];
    }

    // Regions are found last, from the problem as built, and then checked against their limit.
    p.regions = regions(p);
    limit(p.nreg(), max_regions, "regions");
    return p;
}

} // namespace nmmesh
