// The symmetric store of the system: its pattern from the elements, the
// assembly, the imposed values and the periodic elimination.  A diagonal of
// -1 marks a row whose value is imposed; every operation skips such rows.
#include "nmstat.hpp"

#include <algorithm>
#include <cmath>

namespace solver {

namespace {

long patterns_made = 0;

// The equation numbers of element e's nodes (a node that is the second of a
// periodic pair takes its partner's); the count.
int element_nodes(int e, int irep, int* eq)
{
    const auto& ktri = bdados.ktri;
    const int nn = bband.ior == 1 ? (ktri(e, 4) != 0 ? 4 : 3) : (ktri(e, 7) != 0 ? 8 : 6);
    for (int j = 1; j <= nn; ++j) {
        int n = ktri(e, j);
        if (irep != 0) {
            const int partner = cherch(n, irep);
            if (partner != 0) n = partner;
        }
        eq[j - 1] = n;
    }
    return nn;
}

// Rows and places of each column's terms above the diagonal.
void index_columns(int nno)
{
    auto& s = sscomum;
    s.cstart.assign(static_cast<std::size_t>(nno) + 2, 0);
    for (int i = 1; i <= nno; ++i)
        for (int t = s.start[i] + 1; t < s.start[i + 1]; ++t) ++s.cstart[static_cast<std::size_t>(s.col[t]) + 1];
    for (int j = 1; j <= nno; ++j) s.cstart[j + 1] += s.cstart[j];
    const std::size_t above = static_cast<std::size_t>(s.cstart[static_cast<std::size_t>(nno) + 1]);
    s.crow.assign(above, 0);
    s.cpos.assign(above, 0);
    std::vector<int> next(s.cstart.begin(), s.cstart.end());
    for (int i = 1; i <= nno; ++i)  // rows in increasing order within each column
        for (int t = s.start[i] + 1; t < s.start[i + 1]; ++t) {
            const int at = next[static_cast<std::size_t>(s.col[t])]++;
            s.crow[static_cast<std::size_t>(at)] = i;
            s.cpos[static_cast<std::size_t>(at)] = t;
        }
}

} // namespace

void store_pattern(int nel, int irep, int nno)
{
    auto& s = sscomum;
    // Each element's pairs of equations, gathered by their smaller number
    // (duplicates included), then sorted and made unique row by row.
    std::vector<int> count(static_cast<std::size_t>(nno) + 2, 0);
    int eq[8];
    for (int e = 1; e <= nel; ++e) {
        const int nn = element_nodes(e, irep, eq);
        for (int a = 0; a < nn; ++a)
            for (int b = 0; b < nn; ++b)
                if (eq[a] < eq[b]) ++count[static_cast<std::size_t>(eq[a])];
    }
    std::vector<int> at(static_cast<std::size_t>(nno) + 2, 0);
    for (int i = 1; i <= nno; ++i) at[i + 1] = at[i] + count[i];
    std::vector<int> cols(static_cast<std::size_t>(at[static_cast<std::size_t>(nno) + 1]));
    std::vector<int> fill(at.begin(), at.end());
    for (int e = 1; e <= nel; ++e) {
        const int nn = element_nodes(e, irep, eq);
        for (int a = 0; a < nn; ++a)
            for (int b = 0; b < nn; ++b)
                if (eq[a] < eq[b]) cols[static_cast<std::size_t>(fill[eq[a]]++)] = eq[b];
    }
    s.start.assign(static_cast<std::size_t>(nno) + 2, 0);
    s.col.clear();
    s.col.reserve(cols.size() / 2 + static_cast<std::size_t>(nno));
    for (int i = 1; i <= nno; ++i) {
        s.start[i] = static_cast<int>(s.col.size());
        s.col.push_back(i);
        auto* b = cols.data() + at[i];
        auto* end = cols.data() + at[i + 1];
        std::sort(b, end);
        s.col.insert(s.col.end(), b, std::unique(b, end));
    }
    s.start[static_cast<std::size_t>(nno) + 1] = static_cast<int>(s.col.size());
    s.col.shrink_to_fit();
    s.val.assign(s.col.size(), 0.0);
    index_columns(nno);
    s.pattern = ++patterns_made;
}

void store_band(int nno, int mb)
{
    auto& s = sscomum;
    s.start.assign(static_cast<std::size_t>(nno) + 2, 0);
    s.col.clear();
    for (int i = 1; i <= nno; ++i) {
        s.start[i] = static_cast<int>(s.col.size());
        for (int j = i; j <= std::min(i + mb, nno); ++j) s.col.push_back(j);
    }
    s.start[static_cast<std::size_t>(nno) + 1] = static_cast<int>(s.col.size());
    s.val.assign(s.col.size(), 0.0);
    index_columns(nno);
    s.pattern = ++patterns_made;
    bband.mbb = mb + 1;
}

std::size_t store_bytes()
{
    const auto& s = sscomum;
    return (s.start.capacity() + s.col.capacity() + s.cstart.capacity() + s.crow.capacity() + s.cpos.capacity()) *
               sizeof(int) +
           s.val.capacity() * sizeof(double);
}

void zero(int nno, int mb)
{
    bband.mbb = mb + 1;
    for (int i = 1; i <= nno; ++i) result.vdr(i) = 0.0f;
    std::fill(sscomum.val.begin(), sscomum.val.end(), 0.0);
}

void ssform(int i1, int i2, int i3, const float ee[3][3], int irep, int nonper)
{
    const int nodes[3] = {i1, i2, i3};
    int eq[3];
    float sign[3];
    element_equations(3, nodes, irep, nonper, eq, sign);
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) {
            if (eq[j] < eq[k]) continue;
            // Anti-periodic: off-diagonal entries of a replaced node's row and
            // column change sign (twice, so no change, between two replaced nodes).
            const float v = k == j ? ee[k][j] : ee[k][j] * sign[k] * sign[j];
            sse(eq[k], eq[j]) += static_cast<double>(v);
        }
}

void clear_node(int c, float b, bool carry)
{
    auto& s = sscomum;
    const std::size_t uc = static_cast<std::size_t>(c);
    // Column c above the diagonal (rows k < c), then row c beyond it.
    for (int t = s.cstart[uc]; t < s.cstart[uc + 1]; ++t) {
        double& a = s.val[static_cast<std::size_t>(s.cpos[static_cast<std::size_t>(t)])];
        const int k = s.crow[static_cast<std::size_t>(t)];
        if (carry) result.vdr(k) = static_cast<float>(result.vdr(k) - a * b);
        a = 0.0;
    }
    for (int t = s.start[uc] + 1; t < s.start[uc + 1]; ++t) {
        double& a = s.val[static_cast<std::size_t>(t)];
        const int j = s.col[static_cast<std::size_t>(t)];
        if (carry) result.vdr(j) = static_cast<float>(result.vdr(j) - b * a);
        a = 0.0;
    }
}

void cofron(int nfron, int nno, int iaxe, int ikind, int iterm, int /*mb*/)
{
    (void)nno;
    const float xm0 = bmater.xm0;
    for (int i = 1; i <= nfron; ++i) {
        if (iterm == 0 && bcont.icdterm(i) != 0) continue;
        float b = bcont.vi(i);
        if (ikind == 1) b = b * xm0;
        for (int j = 1; j <= bcont.fo.cols(); ++j) {
            const int c = bcont.fo(i, j);
            if (c == 0) break;
            const float yc = bdados.ycor(c);
            if (iaxe == 1 && ikind == 1 && std::fabs(yc) > 1e-6f) {
                b = bcont.vi(i) * xm0 / (2.0f * bmater.pi * yc);
                if (bband.ior == 2) b = b * yc;
            }
            clear_node(c, b, true);
            sse(c, c) = -1.0;
            result.vv(c) = b;
            result.vdr(c) = 0.0f;
        }
    }
}

void nulper(int irep)
{
    for (int i = 1; i <= irep; ++i) {
        const int s = bdados.mrep(i, 2);
        result.vdr(s) = 0.0f;
        sse(s, s) = -1.0;
        result.vv(s) = 0.0f;
    }
}

} // namespace solver
