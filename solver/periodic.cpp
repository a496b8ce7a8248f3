// Periodic and anti-periodic node pairs: the second node of a pair takes
// the equation of the first (with a change of sign when anti-periodic),
// and across a second-order conversion the pairs are remembered by their
// positions and found again.
#include "nmstat.hpp"

#include "common/console.hpp"
#include "common/numfmt.hpp"
#include "mesh2/mesh2.hpp"

#include <algorithm>

namespace solver {

namespace {

// partner(node): the first node of the first pair whose second node it is.
// Built for the pairs in force; it answers exactly as the search of the
// pairs in table order.
struct {
    Vec1<int> partner;
    const int* mrep_data = nullptr;
    int irep = -1;
    int rows = -1;
} table;

void build_partner_table(int irep)
{
    int top = 0;
    for (int k = 1; k <= irep; ++k) top = std::max(top, bdados.mrep(k, 2));
    table.partner.resize(top);
    for (int k = irep; k >= 1; --k) {  // from the end, so the first pair wins
        const int s = bdados.mrep(k, 2);
        if (s >= 1) table.partner(s) = bdados.mrep(k, 1);
    }
    table.irep = irep;
    table.rows = bdados.mrep.rows();
    table.mrep_data = bdados.mrep.rows() > 0 ? bdados.mrep.row(1) : nullptr;
}

} // namespace

int cherch_linear(int ij, int irep)
{
    for (int k = 1; k <= irep; ++k)
        if (bdados.mrep(k, 2) == ij) return bdados.mrep(k, 1);
    return 0;
}

void pairs_changed() { table.irep = -1; }

// One level deep: a first node that is itself a second node is not looked
// up again.
int cherch(int ij, int irep)
{
    if (table.irep != irep || table.rows != bdados.mrep.rows() ||
        table.mrep_data != (bdados.mrep.rows() > 0 ? bdados.mrep.row(1) : nullptr))
        build_partner_table(irep);
    return ij >= 1 && ij <= table.partner.size() ? table.partner(ij) : 0;
}

void element_equations(int n, const int* nodes, int irep, int nonper, int* eq, float* sign)
{
    for (int k = 0; k < n; ++k) {
        eq[k] = nodes[k];
        sign[k] = 1.0f;
        if (irep == 0) continue;
        const int partner = cherch(nodes[k], irep);
        if (partner != 0) {
            eq[k] = partner;
            if (nonper == 1) sign[k] = -1.0f;
        }
    }
}

void perimemo(int& irep)
{
    auto& c = changebc;
    const auto& x = bdados.xcor;
    const auto& y = bdados.ycor;
    const auto& mrep = bdados.mrep;
    c.xme1.clear(), c.yme1.clear(), c.xme2.clear(), c.yme2.clear();
    auto keep = [&](float x1, float y1, float x2, float y2) {
        c.xme1.push_back(x1), c.yme1.push_back(y1), c.xme2.push_back(x2), c.yme2.push_back(y2);
    };
    keep(x(mrep(1, 1)), y(mrep(1, 1)), x(mrep(1, 2)), y(mrep(1, 2)));
    for (int j = 2; j <= irep; ++j) {
        // Consecutive pairs are the ends of one element side on each
        // constrained line; a pair repeating a node of the one before is dropped.
        if (mrep(j - 1, 1) == mrep(j, 1) || mrep(j - 1, 2) == mrep(j, 2)) continue;
        const int a1 = mrep(j - 1, 1), b1 = mrep(j, 1), a2 = mrep(j - 1, 2), b2 = mrep(j, 2);
        keep((x(a1) + x(b1)) / 2.0f, (y(a1) + y(b1)) / 2.0f, (x(a2) + x(b2)) / 2.0f, (y(a2) + y(b2)) / 2.0f);
        keep(x(b1), y(b1), x(b2), y(b2));
    }
    irep = static_cast<int>(c.xme1.size());
    if (irep > max_pairs) {
        common::say();
        common::say(" Number of Periodic Pairs=" + common::fmt_i(irep, 6) + "   (Max is" + common::fmt_i(max_pairs, 6) +
                    ") in a Second Order Mesh");
        common::stop();
    }
}

void perirecu(int& irep, int nno)
{
    const auto& c = changebc;
    const auto& x = bdados.xcor;
    const auto& y = bdados.ycor;
    float xmin = x(1), xmax = x(1), ymin = y(1), ymax = y(1);
    for (int i = 1; i <= nno; ++i) {
        xmin = std::min(xmin, x(i)), xmax = std::max(xmax, x(i));
        ymin = std::min(ymin, y(i)), ymax = std::max(ymax, y(i));
    }
    for (std::size_t j = 0; j < c.xme1.size(); ++j) {
        xmin = std::min({xmin, c.xme1[j], c.xme2[j]}), xmax = std::max({xmax, c.xme1[j], c.xme2[j]});
        ymin = std::min({ymin, c.yme1[j], c.yme2[j]}), ymax = std::max({ymax, c.yme1[j], c.yme2[j]});
    }
    const mesh2::NodeIndex index(x, y, nno, bband.padrao * 1e-5f, xmin, xmax, ymin, ymax);
    // A pair one of whose nodes is not found cannot be coupled: it is left
    // out, with a line naming it, rather than tying unrelated nodes.
    Mat2<int> found(irep, 2);
    int kept = 0;
    for (int i = 1; i <= irep; ++i) {
        const std::size_t j = static_cast<std::size_t>(i - 1);
        const float px[2] = {c.xme1[j], c.xme2[j]}, py[2] = {c.yme1[j], c.yme2[j]};
        int node[2];
        for (int side = 0; side < 2; ++side) {
            node[side] = index.find(px[side], py[side]);
            if (node[side] == 0)
                common::say(" Period; Not founded X,Y=" + common::fmt_e(px[side], 9, 3) + " " +
                            common::fmt_e(py[side], 9, 3));
        }
        if (node[0] == 0 || node[1] == 0) {
            common::say("    Periodic Pair" + common::fmt_i(i, 4) + " Left Out: a Node was not Found");
            continue;
        }
        ++kept;
        found(kept, 1) = node[0];
        found(kept, 2) = node[1];
    }
    bdados.mrep.resize(kept, 2);
    for (int i = 1; i <= kept; ++i) bdados.mrep(i, 1) = found(i, 1), bdados.mrep(i, 2) = found(i, 2);
    irep = kept;
    pairs_changed();
}

} // namespace solver
