// The grid: its description typed on the console, the grid-line tables,
// the elements and nodes, and the description recovered from a loaded mesh.
#include "nmgrid.hpp"

#include "common/console.hpp"
#include "common/numfmt.hpp"

#include <algorithm>
#include <cmath>

namespace meshgen {

using common::blank_lines;
using common::fmt_e;
using common::fmt_i;
using common::prompt;
using common::say;

namespace {

// A count of divisions: a whole number, not negative.
int ask_count(const std::string& text)
{
    // Asks again until the number is not negative.
    for (;;) {
        const int n = common::ask_int(text);
        if (n >= 0) return n;
    }
}

// The divisions of all parts; summed wide, since each part may be as large
// as an int and only the total is checked against the tables.
long total(const Vec1<int>& nd, int count)
{
    // Sums parts 1 to count-1; entry count is the 0 that ends the list.
    long t = 0;
    for (int k = 1; k <= count - 1; ++k) t += nd(k);
    return t;
}

} // namespace

// A polar angular direction must fit one region outline of 2n+3 points (see regiao), so n is at
// most (max_outline-3)/2. Otherwise the limit is max_values-1 divisions, which keeps tabela's icx
// = total+1 within max_values.
int most_divisions(bool first, int icar)
{
    // A polar region's outline holds 2 points an angular division and 3 more.
    return !first && icar == 0 ? (max_outline - 3) / 2 : max_values - 1;
}

// Returns the reason the values cannot be meshed, or an empty string when they can.
std::string grid_values_fault(bool first, int icar, int count, const Vec1<float>& val)
{
    // Beyond this the window and the mesh sizes computed from the values
    // overflow the floats (the difference of 0 and 3.4e38 is infinite).
    for (int i = 1; i <= count; ++i)
        if (!(std::fabs(val(i)) <= max_grid_value))
            return " The Values must lie within +/-" + fmt_e(max_grid_value, 9, 2) + ": Value" + fmt_i(i, 3) +
                   " does not";
    // A strict increase gives every part a positive width.
    for (int i = 2; i <= count; ++i)
        if (!(val(i) > val(i - 1)))
            return " The Values must Increase: Value" + fmt_i(i, 3) + " is not above Value" + fmt_i(i - 1, 3);
    if (icar == 0 && first && !(val(1) > 0.0f))
        return " The First Radius must be above 0 (nodes at the centre would coincide)";
    // The span of the angles may exceed 360 by at most 0.001 degrees.
    if (icar == 0 && !first && val(count) - val(1) > 360.001f) return " The Angles span more than 360 Degrees";
    return {};
}

namespace {

// One direction of the grid: the division counts of its parts (ended by 0)
// and the grid values, with the corrections question.  Values that cannot
// be meshed are refused with the reason and the direction is asked again.
void direction(bool first, int icar, int& count, Vec1<int>& nd, Vec1<float>& val)
{
    const char* divisions = first ? (icar == 1 ? " Enter Number of Divisions in X Direction (0-End)"
                                               : " Enter Number of Divisions in Radial Direction (0-End)")
                                  : (icar == 1 ? " Enter Number of Divisions in Y Direction (0-End)"
                                               : " Enter Number of Divisions in Counterclockwise Direction (0-End)");
    const char* values = first ? (icar == 1 ? " Values of Abscissae" : " Values of Radii")
                               : (icar == 1 ? " Values of Ordinates" : " Values of Angles");
    const char* value = first ? (icar == 1 ? "   Abscissa" : "   Radius") : (icar == 1 ? "   Ordinate" : "   Theta");
    for (;;) {
        blank_lines(2);
        say(divisions);
        count = 0;
        for (int k = 1; k <= max_values - 1; ++k) {
            nd(k) = ask_count("   Part" + fmt_i(k, 3) + " Divisions=");
            // count includes the 0 entry. For example, typing 4, 6, 0 gives count 3: two parts and
            // three grid values.
            count = k;
            if (nd(k) == 0) break;
        }
        // If all max_values-1 entries are nonzero, a 0 is appended at max_values.
        if (nd(count) != 0) nd(++count) = 0;  // the list ends after the last entry the tables hold
        // count is below 2 only when the first entry was 0.
        if (count < 2) {
            say("    At least one part with divisions is needed");
            continue;
        }
        const int most = most_divisions(first, icar);
        if (total(nd, count) > most) {
            say(" Too Many Divisions:" + fmt_i(total(nd, count), 6) + " (at most" + fmt_i(most, 4) +
                (most < max_values - 1 ? " Angular: a Region Outline holds 1000 Points)" : ")"));
            continue;
        }
        say();
        say(" Enter" + fmt_i(count, 3) + values);
        // count values are asked for, one more than the number of parts.
        for (int i = 1; i <= count; ++i) val(i) = common::ask_real(value + fmt_i(i, 3) + "=");
        if (const std::string fault = grid_values_fault(first, icar, count, val); !fault.empty()) {
            say(fault);
            continue;
        }
        // Y asks for the whole direction again, and N or Enter accepts it. Any other letter
        // repeats the question.
        for (;;) {
            say();
            prompt(" Corrections  Yes,No (Y/<Enter>) ?");
            const char c = common::read_letter();
            if (c == 'Y') break;
            if (c == 'N' || c == ' ') return;
        }
    }
}

} // namespace

void ledado(Run& r)
{
    for (;;) {
        // icirc is reset on every attempt and set again only after the grid has been accepted.
        r.icirc = 0;
        for (;;) {
            blank_lines(2);
            prompt(" Cartesian or Polar Coords. (<Enter>/P) ?");
            const char c = common::read_letter();
            if (c == 'C' || c == ' ' || c == 'P') {
                // Enter or C selects Cartesian (icar 1), and P selects polar (icar 0).
                r.icar = c == 'P' ? 0 : 1;
                break;
            }
        }
        // Drawing units per metre: every coordinate is divided by it.
        for (;;) {
            r.fatul = common::ask_real(" Scale Factor (Meter/Unit Used)=");
            if (r.fatul > 0.0f) break;
            say(" The Scale Factor must be above 0");
        }
        direction(true, r.icar, r.ix, area.nx, area.xre);
        direction(false, r.icar, r.iy, area.ny, area.yre);
        // The tables hold 20000 nodes.
        const long tx = total(area.nx, r.ix), ty = total(area.ny, r.iy);
        // This counts the nodes before suprime removes the duplicate line of a full circle, in
        // long, which the product needs.
        if ((tx + 1) * (ty + 1) > max_nodes) {
            say();
            say(" Too Many Divisions:" + fmt_i(tx, 6) + " x" + fmt_i(ty, 6) + " (at most" + fmt_i(max_nodes, 6) +
                " nodes)");
            continue;
        }
        break;
    }
    if (r.icar == 0) {
        // A full circle is detected in degrees, as a span within 0.001 of 360. The angles are then
        // converted to radians.
        if (std::fabs(std::fabs(area.yre(r.iy) - area.yre(1)) - 360.0f) < 0.001f) r.icirc = 1;
        for (int i = 1; i <= r.iy; ++i) area.yre(i) = area.yre(i) * bpi.pi / 180.0f;
    }
}

// Fills the coordinate of every grid line, part by part, with equal steps. For example, xre 0, 10,
// 14 with nx 2, 4 gives 0, 5, 10, 11, 12, 13, 14 and icx 7. Each value adds one step to the one
// before it, so the last value can drift slightly from val(n).
void tabela(int ix, int iy, int& icx, int& icy)
{
    auto build = [](int n, const Vec1<float>& val, const Vec1<int>& nd, Vec1<float>& aux, int& ic) {
        ic = 1;
        aux(1) = val(1);
        for (int p = 1; p <= n - 1; ++p) {
            const float s = (val(p + 1) - val(p)) / static_cast<float>(nd(p));
            for (int k = 1; k <= nd(p); ++k) {
                ++ic;
                aux(ic) = aux(ic - 1) + s;
            }
        }
    };
    build(ix, area.xre, area.nx, raux.xaux, icx);
    build(iy, area.yre, area.ny, raux.yaux, icy);
}

// Numbers the elements and their four corner nodes. In Cartesian mode elements and nodes go row by
// row in x, and the corners run from the lower left counter-clockwise. In polar mode each radial
// ring holds iyt+1 nodes by angle; node 2 is at the next radius and node 4 is at the next angle.
void elemts(int ix, int iy, int& ixt, int& iyt, int icar, int icirc, int& nel)
{
    auto& k = reg1.ktri;
    ixt = static_cast<int>(total(area.nx, ix));
    iyt = static_cast<int>(total(area.ny, iy));
    if (icar == 1) {
        for (int i = 0; i < iyt; ++i)
            for (int j = 0; j < ixt; ++j) {
                const int e = i * ixt + j + 1;
                const int c = i * (ixt + 1) + j + 1;
                k(e, 1) = c;
                k(e, 2) = c + 1;
                k(e, 3) = c + ixt + 2;
                k(e, 4) = c + ixt + 1;
            }
    } else {
        for (int i = 0; i < ixt; ++i)
            for (int j = 0; j < iyt; ++j) {
                const int e = i * iyt + j + 1;
                const int c = i * (iyt + 1) + j + 1;
                k(e, 1) = c;
                k(e, 2) = c + iyt + 1;
                k(e, 3) = c + iyt + 2;
                k(e, 4) = c + 1;
                // For a full circle, the last angular element takes the angle-0 nodes of its ring
                // and of the next ring: with c = i*(iyt+1)+iyt, these are c-iyt+1 and c+2. The
                // node at 360 degrees is then left unused.
                if (icirc == 1 && j == iyt - 1) {
                    k(e, 3) = c + 2;
                    k(e, 4) = c - iyt + 1;
                }
            }
    }
    nel = ixt * iyt;
}

// Appends one row of nodes at height yy, one per division plus the final grid line. x restarts
// from xre(i) at each part, so rounding does not carry from one part to the next.
void calcx(int& in, float yy, int ix)
{
    float x = 0.0f;
    for (int i = 1; i <= ix - 1; ++i) {
        x = area.xre(i);
        const float step = (area.xre(i + 1) - area.xre(i)) / static_cast<float>(area.nx(i));
        for (int k = 1; k <= area.nx(i); ++k) {
            ++in;
            area.xcor(in) = x;
            area.ycor(in) = yy;
            x = x + step;
        }
    }
    ++in;
    area.xcor(in) = x;
    area.ycor(in) = yy;
}

void calcr(int& in, float xx, int iy)
{
    auto put = [&](float angle) {
        ++in;
        float x = std::cos(angle) * xx;
        // Snaps x to 0 below 1e-5, since cos of a right angle times the radius is not exactly 0 in
        // float. y is not snapped.
        if (std::fabs(x) < 0.00001f) x = 0.0f;
        area.xcor(in) = x;
        area.ycor(in) = std::sin(angle) * xx;
    };
    float angle = 0.0f;
    for (int i = 1; i <= iy - 1; ++i) {
        angle = area.yre(i);
        const float step = (area.yre(i + 1) - area.yre(i)) / static_cast<float>(area.ny(i));
        for (int k = 1; k <= area.ny(i); ++k) {
            put(angle);
            angle = angle + step;
        }
    }
    put(angle);
}

// Generates the nodes in the order elemts numbers them: rows of y each holding every x in
// Cartesian mode, and rings of radius each holding every angle in polar mode. The result is
// (tx+1)(ty+1) nodes.
void nos(int icar, int iy, int ix, int& nno)
{
    int in = 0;
    if (icar == 1) {
        float yy = 0.0f;
        for (int s = 1; s <= iy - 1; ++s) {
            const float t = (area.yre(s + 1) - area.yre(s)) / static_cast<float>(area.ny(s));
            yy = area.yre(s);
            for (int k = 1; k <= area.ny(s); ++k) {
                calcx(in, yy, ix);
                yy = yy + t;
            }
        }
        calcx(in, yy, ix);
    } else {
        float rr = 0.0f;
        for (int s = 1; s <= ix - 1; ++s) {
            const float t = (area.xre(s + 1) - area.xre(s)) / static_cast<float>(area.nx(s));
            rr = area.xre(s);
            for (int k = 1; k <= area.nx(s); ++k) {
                calcr(in, rr, iy);
                rr = rr + t;
            }
        }
        calcr(in, rr, iy);
    }
    nno = in;
}

namespace {
// Flags for each node, 1 when some element uses it. suprime fills the flags and remover shifts
// them along with the coordinates.
Vec1<int> marks{max_nodes};
}

// Deletes node i by shifting the later nodes down one place and lowering every corner reference at
// or above i. suprime calls it only for nodes that no element uses.
void remover(int nel, int nno, int i)
{
    for (int k = i; k <= nno - 1; ++k) {
        area.xcor(k) = area.xcor(k + 1);
        area.ycor(k) = area.ycor(k + 1);
        marks(k) = marks(k + 1);
    }
    for (int e = 1; e <= nel; ++e)
        for (int j = 1; j <= 4; ++j)
            if (reg1.ktri(e, j) >= i) reg1.ktri(e, j) = reg1.ktri(e, j) - 1;
}

// Removes the nodes no element uses, starting from the lowest. The while loop is needed because,
// after a shift, the node now at i may be unused as well. In a full circle this drops the node at
// 360 degrees of each ring.
void suprime(int nel, int& nno)
{
    marks.fill(0);
    for (int e = 1; e <= nel; ++e)
        for (int j = 1; j <= 4; ++j)
            if (reg1.ktri(e, j) != 0) marks(reg1.ktri(e, j)) = 1;
    int used = 0;
    for (int i = 1; i <= nno; ++i) used += marks(i);
    const int before = nno;
    int current = nno;
    for (int i = 1; i <= before && i <= current; ++i) {
        while (i <= current && marks(i) == 0) {
            remover(nel, current, i);
            --current;
        }
    }
    nno = used;
}

// Recovers the grid description from a loaded mesh: the coordinate type, whether the grid is a
// full circle, the element counts, and the coordinate of each grid line. It stops the run if the
// mesh is not a regular grid.
void descr(int nel, int krep, int& icar, int& icirc, int& icx, int& icy, int& ixt, int& iyt)
{
    const auto& k = reg1.ktri;
    const auto& x = area.xcor;
    const auto& y = area.ycor;
    int uses = 0;
    for (int e = 1; e <= nel; ++e)
        for (int j = 1; j <= 4; ++j) uses += k(e, j) == 1;
    // Node 1 is used by more than one element only in a full circle, where the last element of the
    // first ring wraps back to it.
    icirc = uses > 1 ? 1 : 0;
    blank_lines(2);
    // The file says which grid it was made on; the first nodes decide only
    // for a file that does not (a Cartesian grid of one column has its
    // third node on the second row).
    const bool cartesian = krep == 0 || krep == 1 ? true
                           : krep == 2            ? false
                                                  : std::fabs(y(1) - y(2)) < 0.00001f && std::fabs(y(2) - y(3)) < 0.00001f;
    if (cartesian) {
        icar = 1;
        say(" Cartesian Coordinates");
    } else {
        icar = 0;
        say(" Polar Coordinates");
    }
    if (icar == 1) {
        // Cartesian example: k(1,4) is ixt+2, so subtracting 1 twice gives ixt. In polar mode
        // k(1,2) is iyt+2, or iyt+1 after suprime has shortened each ring of a full circle.
        ixt = k(1, 4) - k(1, 1) - 1;
        iyt = ixt > 0 ? nel / ixt : 0;
    } else {
        iyt = icirc == 1 ? k(1, 2) - k(1, 1) : k(1, 2) - k(1, 1) - 1;
        ixt = iyt > 0 ? nel / iyt : 0;
    }
    // The product test also catches counts that do not divide nel exactly.
    if (ixt < 1 || iyt < 1 || ixt * iyt != nel) {
        say();
        say(" The mesh of this file is not a regular grid: it cannot be edited here");
        common::stop();
    }
    say(" Number of Elements in X/R=" + fmt_i(ixt, 3));
    say(" Number of Elements in Y/T=" + fmt_i(iyt, 3));
    say();
    say(" Type <Enter>");
    common::read_line();
    // There is one more grid line than elements in each direction.
    icx = ixt + 1;
    icy = iyt + 1;
    auto& xa = raux.xaux;
    auto& ya = raux.yaux;
    const float twopi = 2.0f * bpi.pi;
    auto angle = [&](int n) { return polar_angle(x(n), y(n)); };
    if (icar == 1) {
        // Grid lines are read from node 1 of the elements along the first row and the first
        // column. The last line comes from node 2 or node 4 of the end element.
        for (int i = 1; i <= ixt; ++i) xa(i) = x(k(i, 1));
        xa(icx) = x(k(ixt, 2));
        for (int i = 1; i <= iyt; ++i) ya(i) = y(k((i - 1) * ixt + 1, 1));
        ya(icy) = y(k((iyt - 1) * ixt + 1, 4));
    } else {
        // Radii are the distances from the origin to node 1 of the first element of each ring.
        // Angles come from node 1 of the elements of the first ring.
        for (int i = 1; i <= ixt; ++i) xa(i) = std::hypot(x(k((i - 1) * iyt + 1, 1)), y(k((i - 1) * iyt + 1, 1)));
        xa(icx) = std::hypot(x(k((ixt - 1) * iyt + 1, 2)), y(k((ixt - 1) * iyt + 1, 2)));
        for (int i = 1; i <= iyt; ++i) ya(i) = angle(k(i, 1));
        ya(icy) = angle(k(iyt, 4));
        // The grid lines increase counter-clockwise: a line past angle 0 (a
        // grid typed from a negative angle, the closing line of a full
        // circle) lies a turn further.
        for (int i = 2; i <= icy; ++i)
            if (ya(i) < ya(i - 1)) ya(i) = ya(i) + twopi;
    }
    // The lists, four values a line.
    auto show = [](const char* title, const char* tag, const Vec1<float>& v, int n, float factor) {
        say();
        say(title);
        std::string line;
        for (int i = 1; i <= n; ++i) {
            line += std::string(tag) + fmt_i(i, 3) + ")=" + fmt_e(v(i) * factor, 10, 4);
            if (i % 4 == 0 || i == n) {
                say(line);
                line.clear();
            }
        }
    };
    if (icar == 1) {
        show("                    Abcissae X", " X(", xa, icx, 1.0f);
        say();
        say(" Type <Enter>");
        common::read_line();
        show("                    Ordinates Y", " Y(", ya, icy, 1.0f);
    } else {
        show("                    Radii R", " R(", xa, icx, 1.0f);
        say();
        say(" Type <Enter>");
        common::read_line();
        show("                 Polar Angle Theta", " T(", ya, icy, 180.0f / bpi.pi);
    }
    say();
    say(" Type <Enter>");
    common::read_line();
}

// Builds a new grid. The order matters: elemts must number the nodes before suprime renumbers
// them, and every element starts with material 1 and zero corrections. krep is 2 for polar and 0
// for Cartesian, which descr reads back.
void new_grid(Run& r)
{
    r.ib = 0;
    ledado(r);
    r.krep = r.icar == 0 ? 2 : 0;
    tabela(r.ix, r.iy, r.icx, r.icy);
    elemts(r.ix, r.iy, r.ixt, r.iyt, r.icar, r.icirc, r.nel);
    for (int e = 1; e <= r.nel; ++e) {
        reg1.cotrr(e) = 0.0f;
        reg1.cotrf(e) = 0.0f;
        reg1.ktri(e, 5) = 1;
    }
    nos(r.icar, r.iy, r.ix, r.nno);
    if (r.icirc == 1) suprime(r.nel, r.nno);
    r.is = 0;
    float xmin = 1e10f, xmax = -1e10f, ymin = 1e10f, ymax = -1e10f;
    for (int i = 1; i <= r.nno; ++i) {
        xmin = std::min(xmin, area.xcor(i)), xmax = std::max(xmax, area.xcor(i));
        ymin = std::min(ymin, area.ycor(i)), ymax = std::max(ymax, area.ycor(i));
    }
    // dpad is one twentieth of the diagonal of the bounding box. For example, a 3 by 4 box gives
    // 5/20 = 0.25.
    r.dpad = std::sqrt((xmax - xmin) * (xmax - xmin) + (ymax - ymin) * (ymax - ymin)) / 20.0f;
}

} // namespace meshgen
