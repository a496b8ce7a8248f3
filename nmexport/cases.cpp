// The cases of a solved problem, loaded and computed by the post-processor's
// own operations (its loading, second-order mesh, conditioning and element
// fields), laid out as snapshots.  The post-processor asks its questions on
// the console: they are answered here from a text, and its messages are
// kept aside, shown only when the run ends on a fault.
#include "nmexport.hpp"

#include "common/console.hpp"
#include "post/nmpost.hpp"

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>

namespace nmexport {

namespace {

std::ostringstream messages;
bool finished = false;

// The post-processor's last words (its fault message), when the run ends
// before the export is done.
void show_messages()
{
    if (!finished) std::cerr << "nmexport:" << common::last_words(messages.str()) << "\n";
}

// The answers for the questions of one case: the E/M question for a
// scalar potential without sources, the choice of the plotted potential of
// a complex case, and " Type <Enter>".
std::string case_answers(const post::Run& r, const Options& o)
{
    std::string a;
    if (r.isource == 0 && r.iterm == 0 && r.ikind != 1) a += std::string(1, o.electric_or_magnetic) + "\n";
    if (r.ncle == 20) a += "\n";
    return a + "\n";
}

constexpr float eps0 = 8.8541878e-12f;   // permittivity of vacuum, F/m

const char* kind_title(int ncle)
{
    switch (ncle) {
    case 10: return "static";
    case 11: return "static thermal";
    case 15: return "static, several excitations";
    case 20: return "complex eddy currents";
    case 30: return "eddy currents with velocity";
    case 40: return "transient eddy currents";
    case 41: return "transient thermal";
    case 50: return "transient eddy currents, voltage-fed sources";
    case 60: return "static with rotation";
    case 61: return "transient with rotation";
    default: return "rotation";
    }
}

Snapshot snapshot(const post::Run& r, int number)
{
    using namespace post;
    Snapshot s;
    s.number = number;
    s.title = kind_title(r.ncle);
    s.time = (r.ncle >= 60 && r.ncle <= 62) ? r.xlect1 * 180.0 / 3.141593 : r.xlect;
    const bool second = parm1.ior == 2;
    const bool axi = r.iaxe == 1;
    const int nn = second ? r.nns : r.nn;
    const int ne = r.ne;
    // Nodes: (x, y), or (r, z) = (y, x) for an axisymmetric problem, whose
    // radius is y.
    for (int i = 1; i <= nn; ++i) {
        const double x = second ? cmn44.xcor(i) : cmn4.x(i), y = second ? cmn44.ycor(i) : cmn4.y(i);
        s.px.push_back(axi ? y : x);
        s.py.push_back(axi ? x : y);
    }
    auto vec = [&](double vx, double vy, std::vector<double>& out) {
        out.push_back(axi ? vy : vx);
        out.push_back(axi ? vx : vy);
        out.push_back(0.0);
    };
    Array pot{"potential", 1, {}}, poti{"potential_im", 1, {}};
    for (int i = 1; i <= nn; ++i) {
        pot.v.push_back(second ? cmn44.vs(i) : cmn4.v(i));
        if (r.ncle == 20) poti.v.push_back(second ? cmn44.vsi(i) : cmn4.vi(i));
    }
    s.point.push_back(pot);
    if (r.ncle == 20) s.point.push_back(poti);

    const bool magnetic = r.iterm == 0 && (r.ikind == 1 || r.imag == 1);
    const bool electric = r.iterm == 0 && !magnetic;
    Array region{"region", 1, {}}, material{"material", 1, {}}, source{"source", 1, {}};
    Array b{r.ncle == 20 ? "B_re" : "B", 3, {}}, h{r.ncle == 20 ? "H_re" : "H", 3, {}};
    Array bi{"B_im", 3, {}}, hi{"H_im", 3, {}}, bm{"B_magnitude", 1, {}}, mur{"mu_r", 1, {}};
    Array ef{"E", 3, {}}, d{"D", 3, {}}, em{"E_magnitude", 1, {}}, epsr{"epsilon_r", 1, {}};
    Array grad{"minus_grad_T", 3, {}};
    for (int e = 1; e <= ne; ++e) {
        std::vector<int> c;
        int m;
        if (!second) {
            const int k = cmn11.no(e, 4) == 0 ? 3 : 4;
            for (int j = 1; j <= k; ++j) c.push_back(cmn11.no(e, j) - 1);
            m = cmn11.no(e, 5);
        } else {
            const int k = cmn22.ktri(e, 7) == 0 ? 3 : 4;
            for (int j = 0; j < k; ++j) c.push_back(cmn22.ktri(e, 2 * j + 1) - 1);   // corners
            for (int j = 0; j < k; ++j) c.push_back(cmn22.ktri(e, 2 * j + 2) - 1);   // mid-sides
            m = cmn22.ktri(e, 9);
        }
        // The centroid of the corners, in the problem's own coordinates.
        const int k = second ? static_cast<int>(c.size()) / 2 : static_cast<int>(c.size());
        float xc = 0.0f, yc = 0.0f;
        for (int j = 0; j < k; ++j) {
            xc = xc + (second ? cmn44.xcor(c[j] + 1) : cmn4.x(c[j] + 1));
            yc = yc + (second ? cmn44.ycor(c[j] + 1) : cmn4.y(c[j] + 1));
        }
        xc = xc / static_cast<float>(k);
        yc = yc / static_cast<float>(k);
        s.cells.push_back(c);
        const int reg = region_of(xc, yc, r.nreg);
        s.material.push_back(m);
        s.region.push_back(reg);
        region.v.push_back(reg);
        material.v.push_back(m);
        source.v.push_back(cmn1.cotri(e));
        const float gx = cmn5.hxq(e), gy = cmn5.hyq(e), gxi = cmn5.hxqi(e), gyi = cmn5.hyqi(e);
        if (magnetic) {
            const ElementBH f = element_bh(r, m, xc, yc, gx, gy, gxi, gyi);
            vec(f.bx, f.by, b.v);
            vec(f.hx, f.hy, h.v);
            if (r.ncle == 20) {
                vec(f.bxi, f.byi, bi.v);
                vec(f.hxi, f.hyi, hi.v);
            }
            bm.v.push_back(std::sqrt(static_cast<double>(f.bx) * f.bx + static_cast<double>(f.by) * f.by +
                                     static_cast<double>(f.bxi) * f.bxi + static_cast<double>(f.byi) * f.byi));
            mur.v.push_back(f.mu / parm1.xm0);
        } else if (electric) {
            float mu, cx, cy, cr, ct, sigma, vx, vy;
            perm(m, 0.0f, 0.0f, mu, cx, cy, cr, ct, sigma, vx, vy, 0, 0);
            const float er = mu / parm1.xm0;
            vec(gx, gy, ef.v);
            vec(eps0 * er * gx, eps0 * er * gy, d.v);
            em.v.push_back(std::hypot(static_cast<double>(gx), static_cast<double>(gy)));
            epsr.v.push_back(er);
        } else {
            vec(gx, gy, grad.v);
        }
    }
    for (Array* a : {&region, &material, &source}) s.cell.push_back(*a);
    if (magnetic) {
        for (Array* a : {&b, &h, &bm, &mur}) s.cell.push_back(*a);
        if (r.ncle == 20) {
            s.cell.push_back(bi);
            s.cell.push_back(hi);
        }
    } else if (electric) {
        for (Array* a : {&ef, &d, &em, &epsr}) s.cell.push_back(*a);
    } else {
        s.cell.push_back(grad);
    }
    // The field smoothed to the first-order nodes, as the colour maps show it.
    if (!second && r.ncle != 20) {
        Array nodal{magnetic ? (r.ikind == 1 ? "B_nodal" : "H_nodal") : electric ? "E_nodal" : "minus_grad_T_nodal", 3, {}};
        for (int i = 1; i <= nn; ++i) {
            const double gx = cmn3.campnx(i), gy = cmn3.campny(i);
            if (r.ikind == 1) vec(-gy, gx, nodal.v);
            else vec(gx, gy, nodal.v);
        }
        s.point.push_back(nodal);
    }
    return s;
}

} // namespace

void export_cases(const std::string& name, const Options& o, void (*each)(const Snapshot&, void*), void* data)
{
    std::atexit(show_messages);
    std::istringstream answers;
    common::console().out = &messages;
    common::console().in = &answers;
    post::Run r;
    answers.str(name + "\n");
    post::load(r);
    for (int k = 1; k <= r.nbp; ++k) {
        if (r.nbp > 1) {
            // the case loaded and its second-order potentials, as the
            // post-processor's own "new caSe" does
            r.npg = k;
            r.nn = r.nnacu;
            post::posit(r, k);
            if (post::parm1.ior == 2) post::restab(r.nn, r.nns, r.ikind, r.iaxe, r.ncle);
        }
        answers.clear();
        answers.str(case_answers(r, o));
        post::condition_case(r);
        each(snapshot(r, k), data);
    }
    finished = true;
}

} // namespace nmexport
