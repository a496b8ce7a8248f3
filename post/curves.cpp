// Curves of the field along the line, the current and voltage curves of
// voltage-fed sources, and the XY graph screen.
#include "nmpost.hpp"

#include "axes/axes.hpp"
#include "common/console.hpp"
#include "common/numfmt.hpp"
#include "common/textfile.hpp"
#include "graphics/gkn.hpp"
#include "graphics/hardcopy.hpp"
#include "graphics/screen.hpp"
#include "menu/menu.hpp"

#include <cmath>
#include <fstream>

namespace post {

// Shared point tables, 1-based. Callers fill xres/yres, and curvvj also fills yresa, before grafxy
// draws them.
graff_block graff;

using common::fmt_e;
using common::fmt_i;
using common::say;

namespace {

// The vertical-axis title of each graph kind.
std::string axis_title(int icas)
{
    // Codes 1 to 6 are the base quantities, two-digit codes are components, and codes from 201 up
    // are real and imaginary parts of complex cases. Unknown codes give no title.
    switch (icas) {
    case 1: return "(N/m2)";
    case 2: return "|B|(T)";
    case 21: return " Bx(T)";
    case 22: return " By(T)";
    case 23: return " Br(T)";
    case 24: return " Bt(T)";
    case 201: return "BxRe(T)";
    case 211: return "BrRe(T)";
    case 202: return "ByRe(T)";
    case 212: return "BtRe(T)";
    case 203: return "|B|Re(T)";
    case 204: return "BxIm(T)";
    case 205: return "ByIm(T)";
    case 214: return "BrIm(T)";
    case 215: return "BtIm(T)";
    case 206: return "|B|Im(T)";
    case 207: return "|B|(T) ";
    case 3: return "|E|   ";
    case 31: return "Ex    ";
    case 32: return "Ey    ";
    case 33: return "Er    ";
    case 34: return "Et    ";
    case 4: return "Volts ";
    case 5: return "I (A) ";
    case 6: return "T(Cent)";
    default: return "";
    }
}

// One picture of the graph: on the screen (workstation 1, with its menu)
// or on the hard copy (workstation 2).
void draw_graph(int ipp, int icas, const std::string& title, bool screen)
{
    const int wkid = screen ? 1 : 2;
    int errind, dcunit, lx, ly;
    float dx, dy;
    // The window's aspect follows the device's size: workstation type 4010 for the screen, 7550
    // for the hard copy. It falls back to 0.75 when the width is not positive.
    gks::gqmds(screen ? 4010 : 7550, errind, dcunit, dx, dy, lx, ly);
    const float ratio = dx > 0.0f ? dy / dx : 0.75f;
    gks::gswkwn(wkid, 0.0f, 1.0f, 0.0f, ratio);
    if (screen) {
        menu::inimenu(1, 1);
        menu::defamenu(" Print", 'P');
        menu::defamenu(" Exit", 'E');
        menu::afmenu();
    }
    const float h = std::round(ratio * 1024.0f);
    axes::tkinit(1024.0f, h);
    axes::nlimx(std::round(0.115f * 1024.0f), std::round(0.838f * 1024.0f));
    axes::nlimy(std::round(0.143f * h), std::round(0.886f * h));
    const int font = screen ? 105 : 1;
    gks::gstxfp(font, 0);
    gks::gsplci(1);
    if (screen) gks::gstxci(14);
    const std::string t = axis_title(icas);
    gks::gtx(0.1f * 1024.0f, 0.9f * h, t);
    // tkchck receives ipp+1 points, including the extra point grafxy stores, while tkdisp draws
    // only ipp.
    axes::tkchck(ipp + 1, graff.xres.data(), graff.yres.data());
    axes::tkdisp(ipp, graff.xres.data(), graff.yres.data());
    if (screen) {
        gks::gsplci(14);
        axes::tkdisp(1, graff.xres.data(), graff.yres.data());
    }
    gks::gselnt(2);
    gks::gstxfp(font, 0);
    gks::gschh(screen ? 13.333f : 26.667f);
    if (screen) gks::gstxci(5);
    // The plot title is cut to 20 characters here, though up to 60 are read.
    gks::gtx(screen ? 128.0f : 1024.0f / 3.0f, 15.0f, title.substr(0, 20));
    gks::gstxci(1);
    gks::guwk(wkid, 1);
}

// The values file: asked, then opened; false when not wanted.
bool values_file(std::ofstream& f)
{
    char c;
    do {
        common::prompt(" Creation Values File, Yes/No (Y/<Enter) ?");
        c = common::read_letter();
    } while (c != 'Y' && c != ' ');
    if (c != 'Y') return false;
    // An empty name, or a name input_named_by reports as an input, asks again. A name that cannot
    // be created asks again too. The name is cut to 20 characters and trimmed on the right.
    for (;;) {
        common::prompt(" File Name (with optional extension) ?");
        const std::string name = common::trimmed_right(common::read_line().substr(0, 20));
        if (name.empty()) continue;
        if (const std::string input = common::input_named_by(name); !input.empty()) {
            say(common::input_refusal(name, input));
            continue;
        }
        f.open(name, std::ios::binary | std::ios::trunc);
        if (f) return true;
        say(" Error: file " + name + ": cannot be created");
    }
}

// The first line of the values file: what each column holds, with its unit.
std::string values_header(int kind, bool complex, bool polar)
{
    // Complex rows hold the piece's end points and four components. Other rows hold an index, the
    // distance, two components and the modulus. Polar output names the components r and t.
    const std::string a = polar ? "r" : "x", b = polar ? "t" : "y";
    if (complex)
        return "#  X1(m)  Y1(m)  X2(m)  Y2(m)  B" + a + "Re(T)  B" + b + "Re(T)  B" + a + "Im(T)  B" + b + "Im(T)";
    if (kind == 6) return std::string("#  k  Distance(m)  T(Cent)  Gr") + (polar ? "T" : "Y") + "(K/m)  |Gr|(K/m)";
    if (kind == 2) return "#  k  Distance(m)  B" + a + "(T)  B" + b + "(T)  |B|(T)";
    return "#  k  Distance(m)  E" + a + "(V/m)  E" + b + "(V/m)  |E|(V/m)";
}

std::string free_line(std::initializer_list<float> v)
{
    std::string s;
    for (float x : v) s += " " + common::free_r(x + 0.0f);   // no "-0"
    return s;
}

} // namespace

void grafxy(int ipp, int icas)
{
    say();
    common::prompt(" Title for Plot:");
    const std::string title = common::read_line().substr(0, 60);
    // The extra point sits at the last x with y equal to zero and takes part only in tkchck.
    graff.xres(ipp + 1) = graff.xres(ipp);
    graff.yres(ipp + 1) = 0.0f;
    // The screen picture is shown again after each hard copy; any choice other than Print returns.
    for (;;) {
        gks::open_screen();
        draw_graph(ipp, icas, title, true);
        int mot;
        float xp, yp;
        menu::locatmenu(1, 1, mot, 0, xp, yp);
        gks::close_screen();
        if (mot != 'P' && mot != 'p') return;
        gks::install_hardcopy();
        gks::gopwk(2, 18, 7550);
        gks::gacwk(2);
        draw_graph(ipp, icas, title, false);
        gks::gdawk(2);
        gks::gclwk(2);
    }
}

void curvvj(int ifon, int ivj, int npas)
{
    // With one source, source 1 is used without asking.
    int s = 1;
    if (ifon > 1) {
        say();
        say(" " + fmt_i(ifon, 2) + " Sources");
        for (;;) {
            s = common::ask_int(" Source Number (in the Sequence of Entrance)=");
            if (s >= 1 && s <= ifon) break;
            say(" The Source Number must be from 1 to" + fmt_i(ifon, 3));
        }
    }
    // At most max_samples points are shown, even when npas is larger.
    const int n = std::min(npas, max_samples);
    for (int i = 1; i <= n; ++i) {
        graff.xres(i) = bdess.tpdes(i);
        graff.yres(i) = ivj == 1 ? bdess.vipdes(i, s) : bdess.cipdes(i, s);
        graff.yresa(i) = graff.yres(i);
    }
    say();
    if (ivj == 1) {
        say("   POINT        TIME            VOLTAGE");
        say("   -----        ----            ------- ");
    } else {
        say("   POINT        TIME            CURRENT");
        say("   -----        ----            -------");
    }
    for (int i = 1; i <= n; ++i)
        say("   " + fmt_i(i, 3) + "       " + fmt_e(graff.xres(i), 10, 4) + "       " + fmt_e(graff.yres(i), 10, 4));
    say();
    grafxy(n, ivj == 1 ? 4 : 5);
}

LineSamples line_samples(const Run& r, int ipon, int icar)
{
    LineSamples out;
    const bool complex = r.ncle == 20;
    // Kind 2 is magnetic (ikind or imag set), kind 3 electric, and kind 6 thermal, which samples
    // the temperature from pot or grad2.
    out.kind = r.ikind == 1 || r.imag == 1 ? 2 : 3;
    if (r.iterm == 1) out.kind = 6;
    // The distance runs along the whole line: a piece outside the mesh (over
    // a hole) gives no sample but its length still counts.
    float distance = 0.0f;
    int k = 0;
    for (const LinePiece& p : line_pieces(ipon, icar, r.dpad)) {
        if (k >= max_samples) break;   // the tables are full: the rest of the line is not sampled
        const float xm = (p.x1 + p.x2) / 2.0f, ym = (p.y1 + p.y2) / 2.0f;
        const float len = std::sqrt((p.x2 - p.x1) * (p.x2 - p.x1) + (p.y2 - p.y1) * (p.y2 - p.y1));
        // distance is measured to the end of each piece. For example, pieces of 0.1 with the
        // second outside the mesh give samples at 0.1 and 0.3.
        distance = out.tried == 0 ? len : distance + len;
        ++out.tried;
        float c1 = 0.0f, c2 = 0.0f, c1i = 0.0f, c2i = 0.0f, temp = 0.0f;
        int m;
        if (parm1.ior == 1) {
            const int e = locate_expanded(xm, ym, r.nea);
            if (e == 0) {
                ++out.outside;
                continue;
            }
            c1 = cmn5.hx(e), c2 = cmn5.hy(e), c1i = cmn5.hxi(e), c2i = cmn5.hyi(e);
            m = cmn22.noa(e, 4);
            if (r.iterm == 1) {
                float bx, by, pim;
                pot(r.nea, r.ncle, xm, ym, e, bx, by, temp, pim);
            }
        } else {
            const int e = locate_second(xm, ym, r.nes);
            if (e == 0) {
                ++out.outside;
                continue;
            }
            float pim;
            grad2(e, xm, ym, r.ikind, r.iaxe, r.ncle, c1, c2, c1i, c2i, temp, pim);
            m = cmn22.ktri(e, 9);
        }
        // For ikind 1 or complex cases, the gradient is turned a quarter turn, (c1,c2) to
        // (-c2,c1), for both parts. For imag 1, it is scaled by the permeability perm returns.
        if (r.ikind == 1 || complex) {
            const float b1 = -c2, b2 = c1, b1i = -c2i, b2i = c1i;
            c1 = b1, c2 = b2, c1i = b1i, c2i = b2i;
        } else if (r.imag == 1) {
            float mu, bx, by, br, bt, sigma, vx, vy;
            perm(m, c1, c2, mu, bx, by, br, bt, sigma, vx, vy, 0, r.nrtip);
            c1 = mu * c1, c2 = mu * c2;
        }
        if (icar == 0) {
            // The components are rotated by the midpoint's angle. A midpoint with x near zero
            // takes 1.5708 even below the axis. For example, at (0,1) the field (0,2) becomes r=2,
            // t=0.
            const float phi = std::fabs(xm) < 1e-10f ? 1.5708f : std::atan2(ym, xm);
            const float cs = std::cos(phi), sn = std::sin(phi);
            const float r1 = c1 * cs + c2 * sn, t1 = c2 * cs - c1 * sn;
            const float r2 = c1i * cs + c2i * sn, t2 = c2i * cs - c1i * sn;
            c1 = r1, c2 = t1, c1i = r2, c2i = t2;
        }
        ++k;
        out.piece.push_back(p);
        out.distance.push_back(distance);
        out.first.push_back(out.kind == 6 ? temp : c1);
        out.second.push_back(c2);
        out.ifirst.push_back(c1i);
        out.isecond.push_back(c2i);
        const float mr = std::sqrt(c1 * c1 + c2 * c2);
        out.real_modulus.push_back(mr);
        // For complex cases, the modulus adds the imaginary components to the real modulus.
        out.modulus.push_back(complex ? std::sqrt(mr * mr + c1i * c1i + c2i * c2i) : mr);
    }
    return out;
}

// freq is not used. The values file is written before any graph. Graphs follow one after another,
// each after the previous one's screen is left.
void curves(const Run& r, int ipon, float freq, int icar)
{
    (void)freq;
    std::ofstream vf;
    const bool file = values_file(vf);
    const bool complex = r.ncle == 20;
    const LineSamples s = line_samples(r, ipon, icar);
    const int kind = s.kind;
    const auto& first = s.first;
    const auto& second = s.second;
    const auto& modulus = s.modulus;
    const auto& ifirst = s.ifirst;
    const auto& isecond = s.isecond;
    const int k = static_cast<int>(s.first.size()), outside = s.outside, tried = s.tried;
    if (file) {
        common::put_line(vf, values_header(kind, complex, icar == 0));
        for (int i = 1; i <= k; ++i) {
            const std::size_t j = static_cast<std::size_t>(i - 1);
            const LinePiece& p = s.piece[j];
            if (complex)
                common::put_line(vf, free_line({p.x1, p.y1, p.x2, p.y2, first[j], second[j], ifirst[j], isecond[j]}));
            else
                common::put_line(vf, " " + common::free_i(i) + free_line({s.distance[j], first[j], second[j],
                                                                          s.real_modulus[j]}));
        }
    }
    // Graph x values are the sample distances, so pieces outside the mesh show as gaps in
    // distance.
    for (int i = 1; i <= k; ++i) graff.xres(i) = s.distance[static_cast<std::size_t>(i - 1)];
    if (outside > 0) {
        const std::string n = std::to_string(outside) + " of " + std::to_string(tried);
        say(" " + n + " Samples lie outside the Mesh: they have no Field and are left out");
        if (file)
            common::put_line(vf, "#  " + n + " samples lie outside the mesh: left out, their length counted in the distance");
    }
    if (file) vf.close();
    // With no sample inside the mesh, the function returns before drawing any graph.
    if (k == 0) return;
    auto show = [&](const std::vector<float>& v, int icas) {
        for (int i = 1; i <= k; ++i) graff.yres(i) = v[static_cast<std::size_t>(i - 1)];
        grafxy(k, icas);
    };
    const bool polar = icar == 0;
    if (r.iterm == 1) {
        show(first, 6);
    } else if (complex) {
        show(first, polar ? 211 : 201);
        show(second, polar ? 212 : 202);
        show(ifirst, polar ? 214 : 204);
        show(isecond, polar ? 215 : 205);
        show(modulus, 207);
    } else if (kind == 2) {
        show(first, polar ? 23 : 21);
        show(second, polar ? 24 : 22);
        show(modulus, 2);
    } else {
        show(first, polar ? 33 : 31);
        show(second, polar ? 34 : 32);
        show(modulus, 3);
    }
}

} // namespace post
