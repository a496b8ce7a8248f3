// The solver's second-order branch: the boundary lines remembered by their
// points, the mesh converted and renumbered, the lines found again.
#include "nmstat.hpp"

#include "common/console.hpp"
#include "common/numfmt.hpp"
#include "mesh2/mesh2.hpp"

#include <algorithm>
#include <unordered_set>

namespace solver {

changebc_block changebc;

namespace {

const mesh2::Rules solver_rules{max_nodes, false};

void remember(float x, float y)
{
    changebc.xmemo.push_back(x);
    changebc.ymemo.push_back(y);
}

} // namespace

void confmemo(int nfron)
{
    auto& c = changebc;
    c.ibcmemo.assign(static_cast<std::size_t>(nfron + 2), 0);
    c.xmemo.clear();
    c.ymemo.clear();
    const auto& x = bdados.xcor;
    const auto& y = bdados.ycor;
    // The element sides of the first-order mesh: a mid-side node lies only
    // between two line nodes that are the ends of a side.  Two consecutive
    // nodes of a line that are not (a line of a file written by hand, or
    // the four sides of a box in one line) have no node between them; their
    // midpoint lies inside the domain and would impose a value there.
    std::unordered_set<long long> sides;
    const auto key = [](int a, int b) { return static_cast<long long>(std::min(a, b)) * 4000037LL + std::max(a, b); };
    for (int e = 1; e <= bdados.ktri.rows(); ++e) {
        const int n = bdados.ktri(e, 4) != 0 ? 4 : 3;
        for (int k = 1; k <= n; ++k) sides.insert(key(bdados.ktri(e, k), bdados.ktri(e, k % n + 1)));
    }
    int p = 1;
    c.ibcmemo[1] = 1;
    for (int i = 1; i <= nfron; ++i) {
        const int n1 = bcont.fo(i, 1);
        if (n1 != 0) {
            remember(x(n1), y(n1));
            bool told = false;
            for (int j = 2; j <= bcont.fo.cols() && bcont.fo(i, j) != 0; ++j) {
                const int a = bcont.fo(i, j - 1), b = bcont.fo(i, j);
                if (sides.count(key(a, b)) != 0) {
                    remember((x(a) + x(b)) / 2.0f, (y(a) + y(b)) / 2.0f);
                    ++p;
                } else if (!told) {
                    common::say("    Boundary Line" + common::fmt_i(i, 4) + ": Nodes" + common::fmt_i(a, 7) + " and" +
                                common::fmt_i(b, 7) + " are not the Ends of an Element Side (no Mid-Side Node)");
                    told = true;
                }
                remember(x(b), y(b));
                ++p;
            }
            ++p;
        }
        c.ibcmemo[static_cast<std::size_t>(i + 1)] = p;
    }
}

void confrecu(int nfron, int nno)
{
    const auto& c = changebc;
    auto& x = bdados.xcor;
    auto& y = bdados.ycor;
    float xmin = x(1), xmax = x(1), ymin = y(1), ymax = y(1);
    for (int i = 1; i <= nno; ++i) {
        xmin = std::min(xmin, x(i)), xmax = std::max(xmax, x(i));
        ymin = std::min(ymin, y(i)), ymax = std::max(ymax, y(i));
    }
    for (std::size_t j = 0; j < c.xmemo.size(); ++j) {
        xmin = std::min(xmin, c.xmemo[j]), xmax = std::max(xmax, c.xmemo[j]);
        ymin = std::min(ymin, c.ymemo[j]), ymax = std::max(ymax, c.ymemo[j]);
    }
    const float t = bband.padrao * 1e-5f;
    const mesh2::NodeIndex index(x, y, nno, t, xmin, xmax, ymin, ymax);
    // A line of n nodes comes back with 2n - 1 nodes and its terminator.
    int longest = 0;
    for (int i = 1; i <= nfron; ++i)
        longest = std::max(longest, c.ibcmemo[static_cast<std::size_t>(i + 1)] - c.ibcmemo[static_cast<std::size_t>(i)]);
    bcont.fo.resize(nfron, longest + 1);
    for (int i = 1; i <= nfron; ++i) {
        int count = 0;
        for (int j = c.ibcmemo[static_cast<std::size_t>(i)]; j < c.ibcmemo[static_cast<std::size_t>(i + 1)]; ++j) {
            const float xm = c.xmemo[static_cast<std::size_t>(j - 1)], ym = c.ymemo[static_cast<std::size_t>(j - 1)];
            const int k = index.find(xm, ym);
            if (k != 0) {
                bcont.fo(i, ++count) = k;
            } else {
                common::say(" BC; Not founded X,Y=" + common::fmt_e(xm, 9, 3) + " " + common::fmt_e(ym, 9, 3));
            }
        }
    }
}

void second_order(Run& r)
{
    if (r.nfron != 0) {
        // Lines of more than 1000 nodes do not fit their row once doubled.
        for (int i = 1; i <= r.nfron; ++i) {
            int n = 0;
            while (n < bcont.fo.cols() && bcont.fo(i, n + 1) != 0) ++n;
            if (n > 1000) {
                common::say();
                common::say(" Nodes on a Boundary Line=" + common::fmt_i(n, 6) + "   (Max is" + common::fmt_i(1000, 6) +
                            ") in a Second Order Mesh");
                common::stop();
            }
        }
        confmemo(r.nfron);
    }
    if (r.irep != 0) perimemo(r.irep);
    common::say("    Number of Elemts=" + common::fmt_i(r.nel, 7));
    common::say("    Number of  Nodes=" + common::fmt_i(r.nno, 7) + " (First  Order Mesh)");
    bdados.xcor.extend(max_nodes);
    bdados.ycor.extend(max_nodes);
    mesh2::chgmesh(r.nel, r.nno, bdados.ktri, bdados.xcor, bdados.ycor, bband.padrao, solver_rules);
    mesh2::renum(r.nel, r.nno, r.irep, r.krep, bdados.ktri, bdados.xcor, bdados.ycor, solver_rules);
    bdados.xcor.extend(r.nno);
    bdados.ycor.extend(r.nno);
    common::say("    Number of  Nodes=" + common::fmt_i(r.nno, 5) + " (Second Order Mesh)");
    if (r.nfron != 0) confrecu(r.nfron, r.nno);
    if (r.irep != 0) perirecu(r.irep, r.nno);
}

} // namespace solver
