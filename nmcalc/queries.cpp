// The queries: each parsed from its text and answered by the
// post-processor's own operation for that figure, on the case loaded.
// Coordinates are typed in the problem's drawing units, as on the
// post-processor's screens, and divided by its scale.
#include "nmcalc.hpp"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace nmcalc {

// Help text for the query syntax that evaluate parses: an optional label before '=', the kind,
// then arguments after the first ':'. Each kind it lists has a branch in evaluate's dispatch.
const char* query_help =
    "queries ([LABEL=]KIND[:ARGUMENTS]; coordinates in drawing units; LINE is X,Y;X,Y;... or\n"
    "polar:R,DEG;R,DEG;... for arcs about the origin):\n"
    "  energy                        magnetic energy and coenergy (electric energy), its error estimate\n"
    "  inductance:K1,N1,J1[,K2,N2]   self (or mutual with source K2) inductance of source K1 with N1\n"
    "                                conductors at J1 A/mm2 as solved\n"
    "  inductances:N1,J1;N2,J2;...   the inductance matrix of sources 1, 2, ... (conductors, J as solved)\n"
    "  flux:LINE                     flux across the line\n"
    "  linkage:K,N                   flux linkage of source K with N conductors\n"
    "  force:X,Y,J[,PHASE]           Laplace force on the conductor under X,Y at J A/mm2 (and its source's)\n"
    "  charge:LINE[@VOLTS]           charge inside a closed line of an electric problem (capacitance)\n"
    "  stress:LINE                   Maxwell-stress force on the line (closed when its ends differ),\n"
    "                                the normal to the right of the direction of travel\n"
    "  torque:LINE[@X,Y]             torque by the Maxwell stress on the line, about the origin or X,Y\n"
    "  point:X,Y[;X,Y...]            field, potential and permeability at points\n"
    "  samples:LINE                  the field along the line, written to LABEL.csv\n";

namespace {

using post::parm1;

// Reads one number from a field and accepts it only when the whole field, after trimming blanks
// and tabs, parses as a finite float. For example " 2.5 " gives 2.5, while "2.5x", "abc", an
// all-blank field and "inf" are rejected.
bool read_float(const std::string& s, float& v)
{
    // When a is npos the field holds only blanks, and b is then npos too, so the test on a alone
    // covers that case.
    const std::size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    if (a == std::string::npos) return false;
    const std::string t = s.substr(a, b - a + 1);
    char* end = nullptr;
    v = std::strtof(t.c_str(), &end);
    // end must reach the terminator, so trailing text fails. On text with no number at all, strtof
    // leaves end at the start, which is not the terminator.
    return *end == '\0' && std::isfinite(v);
}

// Splits on c and keeps empty fields. "a,,b" gives "a", "", "b", and an empty string gives no
// fields at all.
std::vector<std::string> split(const std::string& s, char c)
{
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, c)) out.push_back(part);
    // getline drops an empty last field, so it is added back. "1,2," gives "1", "2", "", and
    // numbers then rejects the empty field instead of quietly dropping it.
    if (!s.empty() && s.back() == c) out.push_back("");
    return out;
}

// Numbers separated by commas; false (with the reason) when one is not a
// number or their count is not one of those allowed.
bool numbers(const std::string& s, std::vector<float>& v, std::initializer_list<std::size_t> counts, std::string& why)
{
    // Cleared so a reused vector holds only this call's values, even when parsing fails partway.
    v.clear();
    // An empty field such as the middle of "1,,2" fails here with the message "\"\" is not a
    // number". An empty s yields zero values, which fails the count check unless 0 is allowed.
    for (const std::string& p : split(s, ',')) {
        float x;
        if (!read_float(p, x)) {
            why = "\"" + p + "\" is not a number";
            return false;
        }
        v.push_back(x);
    }
    // Every field is parsed before the count is checked, so a bad number is reported ahead of a
    // wrong count.
    for (std::size_t n : counts)
        if (v.size() == n) return true;
    why = "wrong number of values (" + std::to_string(v.size()) + ")";
    return false;
}

// A line: points in metres and whether it runs along polar arcs.
struct Line {
    std::vector<float> x, y;
    // Selects how the post-processor joins consecutive points. parse_points sets it to 0 only for
    // a "polar:" prefix.
    int icar = 1;   // 1 straight, 0 polar arcs
};

// s is taken by value because the prefix is stripped from it. An empty point list yields a line
// with no points and no error; set_line later rejects it for having too few points.
bool parse_points(std::string s, Line& l, std::string& why)
{
    // rfind with position 0 can only match at the start, so this is a prefix test.
    if (s.rfind("polar:", 0) == 0) {
        l.icar = 0;
        s = s.substr(6);
    }
    for (const std::string& p : split(s, ';')) {
        std::vector<float> v;
        if (!numbers(p, v, {2}, why)) {
            why = "point \"" + p + "\": " + why;
            return false;
        }
        if (l.icar == 1) {
            l.x.push_back(v[0] / parm1.fatul);
            l.y.push_back(v[1] / parm1.fatul);
        } else {
            // as the line screen turns a typed polar point
            const float th = v[1] * 3.141592f / 180.0f, rr = v[0] / parm1.fatul;
            l.x.push_back(rr * std::cos(th));
            l.y.push_back(rr * std::sin(th));
        }
    }
    return true;
}

// The line handed to the post-processor's line block; false when it has
// too few or too many points.
bool set_line(const Line& l, std::size_t least, std::string& why)
{
    // least is 2 for an open line and 3 for a charge contour.
    if (l.x.size() < least) {
        why = "a line needs at least " + std::to_string(least) + " points";
        return false;
    }
    if (l.x.size() > static_cast<std::size_t>(post::max_line_points)) {
        why = "a line has at most " + std::to_string(post::max_line_points) + " points";
        return false;
    }
    // The post-processor's line arrays are 1-based, so point i goes to slot i+1. Each later post
    // call is given only the point count and reads the coordinates from this shared block, so
    // set_line must run immediately before it.
    for (std::size_t i = 0; i < l.x.size(); ++i) {
        post::line.xline(static_cast<int>(i) + 1) = l.x[i];
        post::line.yline(static_cast<int>(i) + 1) = l.y[i];
    }
    return true;
}

// True for a vector-potential problem or for a scalar one marked magnetic.
bool magnetic(const post::Run& r) { return r.ikind == 1 || r.imag == 1; }

// Units per metre of depth in a plane problem, whole in an axisymmetric one.
std::string per(const post::Run& r, const std::string& u) { return r.iaxe == 1 ? u : u + "/m"; }

// Scans every element 1..nea for one whose source number is k. A source number of 0 matches any
// unsourced element.
bool has_source(const post::Run& r, int k)
{
    for (int e = 1; e <= r.nea; ++e)
        if (post::source_number(e) == k) return true;
    return false;
}

void add(Result& res, const std::string& name, const std::string& unit, double v)
{
    res.values.push_back({name, unit, v});
}

void energy(const Case& c, Result& res)
{
    // Thermal problems are rejected first. An electric problem reports one energy, and every other
    // problem reports energy and coenergy; rel_error is added in both cases.
    if (c.r.iterm == 1) {
        res.error = "a thermal problem has no field energy";
        return;
    }
    if (c.r.ikind == 0 && c.r.imag == 0) {
        add(res, "We", per(c.r, "J"), post::electric_energy(c.r));
    } else {
        float w, wc;
        post::energy_sums(c.r, w, wc);
        add(res, "W", per(c.r, "J"), w);
        add(res, "Wco", per(c.r, "J"), wc);
    }
    add(res, "rel_error", "1", post::energy_error(c.r));
}

void inductance(const Case& c, const std::string& args, Result& res)
{
    std::vector<float> v;
    if (!numbers(args, v, {3, 5}, res.error)) return;
    // Values are truncated to int, so "1.9" names source 1. With three values k2 and n2 fall back
    // to k1 and n1, which gives the self inductance.
    const int k1 = static_cast<int>(v[0]), k2 = v.size() == 5 ? static_cast<int>(v[3]) : k1;
    const float n1 = v[1], j1 = v[2], n2 = v.size() == 5 ? v[4] : v[1];
    if (c.r.ikind != 1) {
        res.error = "inductance needs a vector-potential problem";
        return;
    }
    // The magnet check runs before the source checks, so its message takes precedence.
    if (post::magnets_in_domain(c.r.ne)) {
        res.error = "impossible to calculate: there are magnets in the domain";
        return;
    }
    // When k1 equals k2 the same source is simply checked twice.
    for (int k : {k1, k2})
        if (!has_source(c.r, k)) {
            res.error = "no conductor carries source " + std::to_string(k);
            return;
        }
    // j1 is divided into the flux to form an inductance. Each zero is refused here before any post
    // call is made.
    if (n1 == 0.0f || n2 == 0.0f || j1 == 0.0f) {
        res.error = "the conductors and the current density must not be 0";
        return;
    }
    const post::Inductance l = post::inductance(c.r, c.freq, k1, k2, n1, n2, j1);
    // The flux is that of the solution as stored: of every source that
    // carried current in the solver, not of source k1 alone.
    int sources = 0;
    // Only source numbers 1 to 50 are counted when deciding whether to warn about shared flux.
    for (int k = 1; k <= 50; ++k)
        if (has_source(c.r, k)) ++sources;
    if (sources > 1)
        res.notes.push_back("the flux is that of every source as solved: the figure is source " +
                            std::to_string(k1) + "'s " + (k1 == k2 ? "self" : "mutual") +
                            " inductance only when the other sources carried no current");
    if (c.r.nrtip != 0) res.notes.push_back("a saturated problem: the inductance is the secant one, flux over current");
    add(res, "L", per(c.r, "H"), l.l);
    // A complex case (ncle 20) also reports resistance and the real and imaginary currents. Other
    // cases report a single current.
    if (c.r.ncle == 20) {
        add(res, "R", per(c.r, "Ohm"), l.res);
        add(res, "I_re", "A", l.ir);
        add(res, "I_im", "A", l.ii);
    } else {
        add(res, "I", "A", l.current);
    }
    add(res, "area", "m2", l.s2);
    // A negative error estimate means none is available, and it is then left out.
    if (l.err >= 0.0f) add(res, "rel_error", "1", l.err);
}

// The matrix of every pair of the sources 1..n listed with their
// conductors and current densities: entry (i, j) is the flux linkage of
// source i per current of source j, as the inductance screen computes it.
void inductances(const Case& c, const std::string& args, Result& res)
{
    // Each ';' field holds the conductor count and the current density of one source, numbered
    // from 1 in the order given. The first bad field aborts the query and is named by its source
    // number.
    std::vector<float> n, j;
    for (const std::string& p : split(args, ';')) {
        std::vector<float> v;
        if (!numbers(p, v, {2}, res.error)) {
            res.error = "source " + std::to_string(n.size() + 1) + " (\"" + p + "\"): " + res.error;
            return;
        }
        n.push_back(v[0]);
        j.push_back(v[1]);
    }
    // Declared outside the loops so that, with one source, the notes of its single inductance call
    // can be kept.
    Result one;
    for (std::size_t b = 0; b < n.size(); ++b)
        for (std::size_t a = 0; a < n.size(); ++a) {
            // Reset so that an error or notes from the previous pair do not carry into this one.
            one = Result{};
            // A five-value inductance query: current source b+1 with its N and J, linked source
            // a+1 with its N. The numbers are turned back into text so that inductance's own
            // parsing and checks apply unchanged.
            const std::string q = std::to_string(b + 1) + "," + number(n[b]) + "," + number(j[b]) + "," +
                                  std::to_string(a + 1) + "," + number(n[a]);
            inductance(c, q, one);
            // Any failing pair discards the whole matrix, so a result is either complete or empty.
            if (!one.error.empty()) {
                res.error = one.error;
                res.values.clear();
                return;
            }
            // values[0] is L, because inductance adds it first. With b in the outer loop, two
            // sources come out as L_1_1, L_2_1, L_1_2, L_2_2.
            add(res, "L_" + std::to_string(a + 1) + "_" + std::to_string(b + 1), one.values[0].unit, one.values[0].v);
        }
    if (n.size() > 1)
        res.notes.push_back("entry (i, j) is the flux linkage of source i per current of source j in the stored "
                            "solution: the matrix is exact only when each source's flux was solved with it alone "
                            "carrying current");
    else
        res.notes = one.notes;
}

void flux(const Case& c, const std::string& args, Result& res)
{
    Line l;
    // The line is parsed and placed before the problem kind is checked, so a malformed line is
    // reported even in a thermal case.
    if (!parse_points(args, l, res.error) || !set_line(l, 2, res.error)) return;
    if (c.r.iterm == 1) {
        res.error = "a thermal problem has no flux";
        return;
    }
    post::Flux f;
    if (!post::flux_values(c.r, static_cast<int>(l.x.size()), f)) {
        res.error = "the line crosses a part outside the mesh";
        return;
    }
    // Magnetic problems give flux in Wb and electric ones give it in C.
    const std::string u = c.r.ikind == 1 || c.r.imag == 1 ? per(c.r, "Wb") : per(c.r, "C");
    if (c.r.ikind == 1 && c.r.ncle == 20) {
        add(res, "flux_re", u, f.fluxr);
        add(res, "flux_im", u, f.fluxi);
        add(res, "flux_mod", u, f.fluxm);
    } else {
        // A vector-potential problem reports fluxr and every other problem reports fitot.
        add(res, "flux", u, c.r.ikind == 1 ? f.fluxr : f.fitot);
    }
}

void linkage(const Case& c, const std::string& args, Result& res)
{
    std::vector<float> v;
    // Exactly two values: the source, truncated to int, and the conductor count, which is passed
    // on as given.
    if (!numbers(args, v, {2}, res.error)) return;
    const int k = static_cast<int>(v[0]);
    if (c.r.ikind != 1) {
        res.error = "flux linkage needs a vector-potential problem";
        return;
    }
    if (!has_source(c.r, k)) {
        res.error = "no conductor carries source " + std::to_string(k);
        return;
    }
    const post::Linkage l = post::linkage(c.r, k, v[1]);
    // A complex case splits the linkage into real and imaginary parts. Other cases give one value.
    add(res, c.r.ncle == 20 ? "linkage_re" : "linkage", per(c.r, "Wb"), l.real);
    if (c.r.ncle == 20) add(res, "linkage_im", per(c.r, "Wb"), l.imag);
    add(res, "area", "m2", l.area);
}

// The Laplace force on the conductor under a point, as the force screen
// gives it for a click there: the conductor (the connected elements of the
// region's source with its sign) and the source's net force; in a complex
// case the whole source at the current density and phase.
void force(const Case& c, const std::string& args, Result& res)
{
    std::vector<float> v;
    if (!numbers(args, v, {3, 4}, res.error)) return;
    if (c.r.ikind != 1) {
        res.error = "a Laplace force needs a vector-potential problem";
        return;
    }
    // The point is converted to metres before its region is looked up. The error message echoes
    // the drawing units as typed.
    const float xp = v[0] / parm1.fatul, yp = v[1] / parm1.fatul;
    const int lproc = post::region_of(xp, yp, c.r.nreg);
    // region_of returns 0 for a point outside every region.
    if (lproc == 0) {
        res.error = "the point (" + number(v[0]) + ", " + number(v[1]) + ") is outside every region";
        return;
    }
    const int k = post::region_source(c.r.nea, c.r.nreg, lproc);
    if (k == 0) {
        res.error = "there is no source in region " + std::to_string(lproc);
        return;
    }
    if (c.r.ncle != 20) {
        // The density is typed in A/mm2 and scaled to A/m2, so 2 becomes 2.0e6.
        const post::ConductorForce f = post::conductor_force(c.r, k, xp, yp, lproc, v[2] * 1.0e6f);
        add(res, "Fx", per(c.r, "N"), f.fx);
        add(res, "Fy", per(c.r, "N"), f.fy);
        add(res, "Fx_source", per(c.r, "N"), f.sfx);
        add(res, "Fy_source", per(c.r, "N"), f.sfy);
        add(res, "source", "1", k);
        return;
    }
    // The phase defaults to 0 and is converted to radians. For example J = 2 A/mm2 at 90 degrees
    // gives a real part of about 0 and an imaginary part of 2.0e6 A/m2.
    const float j = v[2] * 1.0e6f, ph = (v.size() == 4 ? v[3] : 0.0f) * parm1.pi / 180.0f;
    const post::RegionForce f = post::laplace_force(c.r, k, j * std::cos(ph), j * std::sin(ph));
    add(res, "Fx_re", per(c.r, "N"), f.fxr);
    add(res, "Fx_im", per(c.r, "N"), f.fxi);
    add(res, "Fy_re", per(c.r, "N"), f.fyr);
    add(res, "Fy_im", per(c.r, "N"), f.fyi);
    add(res, "source", "1", k);
}

// The charge held by a closed line of an electric problem and, for a
// voltage after @, the capacitance.
void charge(const Case& c, std::string args, Result& res)
{
    // A zero here means no voltage was given, because a typed 0 is refused at the check just
    // below.
    float volts = 0.0f;
    const std::size_t at = args.find('@');
    if (at != std::string::npos) {
        std::vector<float> v;
        if (!numbers(args.substr(at + 1), v, {1}, res.error)) return;
        if (v[0] == 0.0f) {
            res.error = "the voltage must not be 0";
            return;
        }
        volts = v[0];
        // Only the text before '@' is parsed as the line.
        args = args.substr(0, at);
    }
    Line l;
    // A contour needs at least three points. The post call then checks that it really closes.
    if (!parse_points(args, l, res.error) || !set_line(l, 3, res.error)) return;
    if (c.r.ikind != 0 || c.r.imag != 0 || c.r.iterm != 0) {
        res.error = "a charge needs an electric problem";
        return;
    }
    post::Charge q;
    if (!post::enclosed_charge(c.r, static_cast<int>(l.x.size()), l.icar, q)) {
        res.error = "the line is not closed or crosses a part outside the mesh";
        return;
    }
    add(res, "Q", per(c.r, "C"), q.q);
    // The capacitance is charge over voltage. For example Q = 1e-9 at 10 V gives 1e-10 F.
    if (volts != 0.0f) add(res, "C", per(c.r, "F"), q.q / volts);
}

// Maxwell stress (iflu 2) or torque (iflu 4) along a line.
void stress(const Case& c, std::string args, int iflu, Result& res)
{
    // The moment point defaults to the origin.
    float px = 0.0f, py = 0.0f;
    const std::size_t at = args.find('@');
    if (at != std::string::npos) {
        if (iflu != 4) {
            res.error = "a point after @ is for torques";
            return;
        }
        std::vector<float> v;
        if (!numbers(args.substr(at + 1), v, {2}, res.error)) return;
        // The moment point is converted to metres, like the line's own points.
        px = v[0] / parm1.fatul, py = v[1] / parm1.fatul;
        args = args.substr(0, at);
    }
    Line l;
    // The line is placed only after the closing step below, because closing it may add a point.
    if (!parse_points(args, l, res.error)) return;
    if (!magnetic(c.r)) {
        res.error = "forces need a magnetic problem";
        return;
    }
    if (iflu == 4 && c.r.iaxe == 1) {
        res.error = "no torque in an axisymmetric problem";
        return;
    }
    // A straight line that does not end where it starts is closed.
    if (l.icar == 1 && l.x.size() >= 3 && (l.x.front() != l.x.back() || l.y.front() != l.y.back())) {
        l.x.push_back(l.x.front());
        l.y.push_back(l.y.front());
        res.notes.push_back("the line was closed back to its first point");
    }
    if (!set_line(l, 2, res.error)) return;
    post::LineForce t;
    if (!post::line_forces(c.r, static_cast<int>(l.x.size()), l.icar, iflu, t)) {
        res.error = "the line crosses a part outside the mesh";
        return;
    }
    const std::string u = per(c.r, "N");
    const bool polar = l.icar == 0;
    if (c.r.ncle == 20) {
        const std::string a = polar ? "Fr" : "Fx", b = polar ? "Ft" : "Fy";
        if (iflu == 2) {
            add(res, a + "_mean", u, t.fxc);
            // The double-frequency part is carried by the fxar and fxai pair, and its modulus is
            // the hypotenuse of the two.
            add(res, a + "_2f_mod", u, std::sqrt(t.fxar * t.fxar + t.fxai * t.fxai));
            add(res, a + "_2f_phase", "rad", post::phase(t.fxar, t.fxai));
            // An axisymmetric problem has no second force component to report.
            if (c.r.iaxe == 0) {
                add(res, b + "_mean", u, t.fyc);
                add(res, b + "_2f_mod", u, std::sqrt(t.fyar * t.fyar + t.fyai * t.fyai));
                add(res, b + "_2f_phase", "rad", post::phase(t.fyar, t.fyai));
            }
        } else {
            // The torque about P is the torque about the origin less P x F. For example T0 = 0, F
            // = (0, 1) and P = (2, 0) give -2.
            add(res, "T_mean", "N*m/m", t.tc - (px * t.fyc - py * t.fxc));
            add(res, "T_2f_mod", "N*m/m", std::sqrt(t.tar * t.tar + t.tai * t.tai));
            add(res, "T_2f_phase", "rad", post::phase(t.tar, t.tai));
        }
        return;
    }
    if (iflu == 4) {
        // About (px, py): the torque about the origin less that of the
        // resultant applied there (Cartesian components only).
        if (polar && (px != 0.0f || py != 0.0f)) {
            res.error = "a torque on a polar line is taken about the origin only";
            return;
        }
        add(res, "T", "N*m/m", t.t - (px * t.fy - py * t.fx));
        add(res, "T_smoothed", "N*m/m", t.t1 - (px * t.fy1 - py * t.fx1));
        // Weighted figures exist only for closed lines.
        if (t.closed) add(res, "T_weighted", "N*m/m", t.wt - (px * t.wfy - py * t.wfx));
        return;
    }
    if (t.closed) {
        if (t.magnetic_band)
            res.notes.push_back("the band of the weighted stress crosses a magnetic material: the stress of vacuum "
                                "does not hold there");
    }
    add(res, polar ? "Fr" : "Fx", u, t.fx);
    // A straight line in an axisymmetric problem reports only the first component. A polar line
    // reports both.
    if (c.r.iaxe == 0 || polar) add(res, polar ? "Ft" : "Fy", u, t.fy);
    add(res, polar ? "Fr_smoothed" : "Fx_smoothed", u, t.fx1);
    if (c.r.iaxe == 0 || polar) add(res, polar ? "Ft_smoothed" : "Fy_smoothed", u, t.fy1);
    // The weighted and recovered figures, and the band that produced them, are reported only for
    // closed lines.
    if (t.closed) {
        // the weighted stress over the band of elements the line crosses
        add(res, "Fx_weighted", u, t.wfx);
        if (c.r.iaxe == 0) add(res, "Fy_weighted", u, t.wfy);
        add(res, "weighted_rel_error", "1", post::band_error(t));
        add(res, "Fx_recovered", u, t.wfxs);
        if (c.r.iaxe == 0) add(res, "Fy_recovered", u, t.wfys);
        add(res, "band", "1", t.band);
    }
}

void points(const Case& c, const std::string& args, Result& res)
{
    std::vector<std::string> parts = split(args, ';');
    const bool many = parts.size() > 1;
    // Potential units: C for thermal, Wb (per metre when plane) for vector potential, A for
    // magnetic scalar, and V otherwise.
    const std::string pu = c.r.iterm == 1 ? "C" : c.r.ikind == 1 ? per(c.r, "Wb") : c.r.imag == 1 ? "A" : "V";
    const std::string fu = c.r.iterm == 1 ? "K/m" : magnetic(c.r) ? "T" : "V/m";
    const std::string f = c.r.iterm == 1 ? "G" : magnetic(c.r) ? "B" : "E";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::vector<float> v;
        // The first bad or outside point empties the whole result, so no partial list is returned.
        if (!numbers(parts[i], v, {2}, res.error)) {
            res.error = "point \"" + parts[i] + "\": " + res.error;
            res.values.clear();
            return;
        }
        std::string l1, l2;
        // One point is computed per call, and its values are read from slot 1 of passp.
        if (!post::point_values(c.r, c.freq, 1, v[0] / parm1.fatul, v[1] / parm1.fatul, 1, l1, l2)) {
            res.error = "the point (" + number(v[0]) + ", " + number(v[1]) + ") lies outside the mesh";
            res.values.clear();
            return;
        }
        // With several points each name gets the suffix _1, _2, and so on, in typed order.
        const std::string n = many ? "_" + std::to_string(i + 1) : "";
        const auto& p = post::passp;
        add(res, f + "x" + n, fu, p.rxm(1));
        add(res, f + "y" + n, fu, p.rym(1));
        // A complex case gives the imaginary field and the current density in place of a modulus.
        if (c.r.ncle == 20) {
            add(res, f + "x_im" + n, fu, p.rxim(1));
            add(res, f + "y_im" + n, fu, p.ryim(1));
            add(res, "J_re" + n, "A/m2", p.coum(1));
            add(res, "J_im" + n, "A/m2", p.couim(1));
        } else {
            add(res, "|" + f + "|" + n, fu, p.bmodm(1));
        }
        if (c.r.iterm == 1) {
            add(res, "T" + n, "C", p.tempm(1));
            add(res, "k" + n, "W/(m*K)", p.condtm(1));
        } else {
            add(res, "potential" + n, pu, p.potpm(1));
            add(res, (magnetic(c.r) ? "mu_r" : "eps_r") + n, "1", p.permxm(1));
        }
    }
}

void samples(const Case& c, const std::string& args, Result& res)
{
    Line l;
    if (!parse_points(args, l, res.error) || !set_line(l, 2, res.error)) return;
    // The sampled kind decides the names: 2 is B, 3 is E, and any other is G.
    const post::LineSamples s = post::line_samples(c.r, static_cast<int>(l.x.size()), l.icar);
    const bool polar = l.icar == 0;
    const std::string a = polar ? "r" : "x", b = polar ? "t" : "y";
    const std::string f = s.kind == 2 ? "B" : s.kind == 3 ? "E" : "G";
    const std::string u = s.kind == 2 ? "T" : s.kind == 3 ? "V/m" : "K/m";
    res.columns = {"s (m)", "x (m)", "y (m)"};
    // Kind 6 puts a temperature in the first field column.
    if (s.kind == 6) res.columns.push_back("T (C)");
    else res.columns.push_back(f + a + " (" + u + ")");
    res.columns.push_back(f + b + " (" + u + ")");
    if (c.r.ncle == 20) {
        res.columns.push_back(f + a + "_im (" + u + ")");
        res.columns.push_back(f + b + "_im (" + u + ")");
    }
    res.columns.push_back("|" + f + "| (" + u + ")");
    // Each row is one sample. It takes the distance along the line, the midpoint of its piece, and
    // the field values.
    for (std::size_t i = 0; i < s.first.size(); ++i) {
        const post::LinePiece& p = s.piece[i];
        std::vector<double> row{s.distance[i], (p.x1 + p.x2) / 2.0f, (p.y1 + p.y2) / 2.0f, s.first[i], s.second[i]};
        if (c.r.ncle == 20) {
            row.push_back(s.ifirst[i]);
            row.push_back(s.isecond[i]);
        }
        row.push_back(s.modulus[i]);
        res.rows.push_back(row);
    }
    add(res, "count", "1", static_cast<double>(s.first.size()));
    // Samples outside the mesh are reported through error even though the table of the remaining
    // samples is kept.
    if (s.outside > 0)
        res.error = std::to_string(s.outside) + " of " + std::to_string(s.tried) +
                    " samples lie outside the mesh (left out of the table)";
}

} // namespace

Result evaluate(const Case& c, const std::string& query)
{
    Result res;
    res.query = query;
    std::string q = query;
    const std::size_t colon = q.find(':'), eq = q.find('=');
    // A label is taken only when '=' comes before the first ':'. "L1=flux:0,0;1,0" is labelled L1,
    // while in "flux:a=b" the '=' belongs to the arguments.
    if (eq != std::string::npos && (colon == std::string::npos || eq < colon)) {
        res.label = q.substr(0, eq);
        q = q.substr(eq + 1);
    }
    const std::size_t k = q.find(':');
    const std::string kind = q.substr(0, k), args = k == std::string::npos ? "" : q.substr(k + 1);
    // Without a label the kind names the result, so "=energy" is labelled energy.
    if (res.label.empty()) res.label = kind;
    for (char ch : res.label)
        if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_' && ch != '-') {
            res.error = "a label is made of letters, digits, _ and -";
            return res;
        }
    const bool needs_args = kind != "energy";
    // An empty kind skips this check and ends as an unknown query.
    if (needs_args && args.empty() && kind != "") {
        if (kind == "inductance" || kind == "inductances" || kind == "flux" || kind == "linkage" || kind == "force" || kind == "charge" || kind == "stress" ||
            kind == "torque" || kind == "point" || kind == "samples") {
            res.error = kind + " needs arguments after a colon";
            return res;
        }
    }
    // Each handler fills res, and sets only res.error when it fails.
    if (kind == "energy") energy(c, res);
    else if (kind == "inductance") inductance(c, args, res);
    else if (kind == "inductances") inductances(c, args, res);
    else if (kind == "flux") flux(c, args, res);
    else if (kind == "charge") charge(c, args, res);
    else if (kind == "linkage") linkage(c, args, res);
    else if (kind == "force") force(c, args, res);
    else if (kind == "stress") stress(c, args, 2, res);
    else if (kind == "torque") stress(c, args, 4, res);
    else if (kind == "point") points(c, args, res);
    else if (kind == "samples") samples(c, args, res);
    else res.error = "unknown query \"" + kind + "\"";
    return res;
}

} // namespace nmcalc
