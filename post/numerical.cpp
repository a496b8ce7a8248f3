// The numerical screen: the domain with its outlines and 27 equipotential
// lines under a menu of the evaluations that make sense for the loaded
// problem, and the printed listing of the stored point values.
#include "nmpost.hpp"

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

using common::fmt_e;
using common::say;

// Draws with regi, corr, calceq, trequi and front in that order on whatever workstation is active.
// iprint and inib go to regi, corr and trequi, and iprint also to front. desnum and the point
// screen pass 0,0; hardcopy_picture passes 1,1.
void numerical_picture(const Run& r, int& nbval, float xmin, float xmax, float ymin, float ymax, int iprint, int inib)
{
    regi(r.nreg, iprint, inib, r.iterm);
    corr(r.nreg, iprint, inib);
    // nbval is reset before calceq takes it by reference, so each redraw starts from 27 levels
    // whatever an earlier call left in it.
    nbval = 27;
    calceq(r.ncle, r.nna, nbval, 1, xmin, xmax, ymin, ymax, 1);
    trequi(r.nea, r.nna, nbval, 1, iprint, inib);
    front(r.nreg, iprint);
}

// Clears workstation 1, closes the screen and reopens workstation 1 through install_hardcopy,
// gopwk and gacwk, with the same window set by echuni. Then it draws the picture with iprint and
// inib at 1.
void hardcopy_picture(const Run& r, int& nbval, float xmin, float xmax, float ymin, float ymax)
{
    gks::gclrwk(1, 1);
    gks::close_screen();
    gks::install_hardcopy();
    // Workstation 1 stays open and active on return. Screen::print calls saimpres next, which
    // draws the point marks on it and then runs guwk, gdawk and gclwk.
    gks::gopwk(1, 0, 7550);
    gks::gacwk(1);
    gks::echuni(1, xmin, xmax, ymin, ymax);
    numerical_picture(r, nbval, xmin, xmax, ymin, ymax, 1, 1);
}

// Builds the menu of the numerical screen from ikind, imag, iterm, iaxe and ncle. offered tests
// the same conditions key by key, so a change here must be made there too. Otherwise a shown entry
// would ring the bell, or a hidden key would be taken.
void covernum(float xmin, float xmax, float ymin, float ymax, int ikind, int imag, int ncle, int iterm, int iaxe)
{
    menu::inimenu(1, 3);
    menu::echumenu(1, xmin, xmax, ymin, ymax);
    // Example: ikind 0 with imag 1 is magnetic, so forceS and Mag ener are shown, but Induct is
    // not, because it needs ikind 1.
    const bool magnetic = ikind == 1 || imag == 1;
    menu::defamenu("by Points", 'P');
    menu::defamenu("curVes", 'V');
    if (magnetic) menu::defamenu("forceS", 'S');
    if (iaxe == 0 && magnetic) menu::defamenu("tOrque", 'O');
    menu::defamenu("externAl", 'A');
    if (iterm == 0) menu::defamenu("Flux", 'F');
    if (ikind == 1) menu::defamenu("Induct", 'I');
    // The energy of an electric problem too (1/2 int eps E^2).
    if (magnetic || iterm == 0) menu::defamenu("Mag ener", 'M');
    // With ncle 50 both circuit-curve entries appear. desnum still refuses them with a message
    // when ifon is below 1.
    if (ncle == 50) {
        menu::defamenu("curR curv", 'R');
        menu::defamenu("volT curv", 'T');
    }
    menu::defamenu("graph/eXit", 'X');
    menu::defamenu("End", 'E');
    menu::afmenu();
}

// Shows only a fixed message with zero formatted by fmt_e at width 10 and 4 digits. Nothing is
// computed.
void extern_()
{
    menu::ecrdial("Option not Activated  ( " + fmt_e(0.0, 10, 4) + " Units)");
}

namespace {

// Maps 'a'..'z' to capitals and passes every other code through, so the switches compare capitals
// only.
int upper(int key) { return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key; }

// The keys of the entries covernum shows for the problem: a key whose
// evaluation does not apply (a force in a thermal problem, an inductance of
// a scalar potential, circuit curves without voltage-fed sources) is not
// taken, shown or not.
bool offered(int key, const Run& r)
{
    const bool magnetic = r.ikind == 1 || r.imag == 1;
    switch (key) {
    // Any code not listed, including 0 and the non-letter codes locatmenu can return, gives false,
    // and desnum rings the bell.
    case 'P': case 'V': case 'A': case 'X': case 'E': return true;
    case 'S': case 'M': return magnetic;
    case 'O': return r.iaxe == 0 && magnetic;
    case 'F': return r.iterm == 0;
    case 'I': return r.ikind == 1;
    case 'R': case 'T': return r.ncle == 50;
    default: return false;
    }
}

// Blocks in locatmenu on workstation 1 and returns the key code. The picked position is dropped.
int wait_key()
{
    int mot = 0;
    float xp, yp;
    menu::locatmenu(1, 1, mot, 1, xp, yp);
    return mot;
}

// The flux sub-menu: false when the user leaves the numerical screen (X);
// the workstation is closed when it returns.
bool flux_menu(Run& r)
{
    // effmenu replaces the main entries with the two flux entries. On return, desnum either
    // redraws the full menu or leaves, so the main menu is never restored here.
    menu::effmenu();
    menu::defamenu("Over line", 'O');
    menu::defamenu("Link coil", 'L');
    menu::afmenu();
    // Keys other than X, O and L are ignored without a bell, unlike in desnum.
    for (;;) {
        const int k = upper(wait_key());
        if (k == 'X') {
            gks::close_screen();
            return false;
        }
        // Over line closes the screen before fluforcv runs with mode 1. Link coil runs fllink
        // while the screen is still open and closes it afterwards.
        if (k == 'O') {
            gks::close_screen();
            fluforcv(r, r.xlect, 1);
            return true;
        }
        if (k == 'L') {
            fllink(r);
            gks::close_screen();
            return true;
        }
    }
}

} // namespace

// The outer loop reopens the screen, recomputes the mesh window and redraws the menu and picture.
// This happens each time an option that closed the screen returns. M, I, A, and R/T without a
// source leave redraw false, so the user picks again on the same picture.
void desnum(Run& r)
{
    int nbval = 27;
    for (;;) {
        gks::open_screen();
        float xmin, xmax, ymin, ymax;
        limite(r.nna, xmin, xmax, ymin, ymax);
        covernum(xmin, xmax, ymin, ymax, r.ikind, r.imag, r.ncle, r.iterm, r.iaxe);
        numerical_picture(r, nbval, xmin, xmax, ymin, ymax, 0, 0);
        menu::ecrdial("Select the Option");
        bool redraw = false;
        while (!redraw) {
            const int key = upper(wait_key());
            if (!offered(key, r)) {
                common::bell();
                continue;
            }
            // The dialog line is cleared only once a key is accepted, so a refused key leaves the
            // previous text visible.
            menu::effdial();
            switch (key) {
            case 'P':
                gks::close_screen();
                // pontual opens its own screen. Setting redraw rebuilds this screen from scratch
                // when it returns.
                pontual(r, r.xlect);
                redraw = true;
                break;
            case 'M': energ(r); break;
            case 'I': indutc(r, r.xlect); break;
            case 'R':
            case 'T':
                // The screen stays open and redraw stays false, so the message shows over the
                // current picture.
                if (r.ifon < 1) {
                    // Curve files without a source: nothing to list.
                    common::bell();
                    menu::ecrdial("No Circuit Curves: the Curve Files hold no Source");
                    break;
                }
                gks::close_screen();
                // R passes 2 and T passes 1 to curvvj, along with ifon and npas.
                curvvj(r.ifon, key == 'R' ? 2 : 1, r.npas);
                redraw = true;
                break;
            case 'A': extern_(); break;
            case 'S':
            case 'V':
            case 'O':
                gks::close_screen();
                // Mode mapping for fluforcv: S gives 2, V gives 3 and O gives 4. Mode 1 is used
                // only by the flux sub-menu's Over line.
                fluforcv(r, r.xlect, key == 'S' ? 2 : key == 'V' ? 3 : 4);
                redraw = true;
                break;
            case 'F':
                // A false result (X in the sub-menu) ends desnum itself with the screen already
                // closed, just as X does here.
                if (!flux_menu(r)) return;
                redraw = true;
                break;
            case 'X': gks::close_screen(); return;
            case 'E':
                gks::close_screen();
                // The screen is closed before finish is called.
                finish();
            }
        }
    }
}

// ---- the printed listing ----

namespace {

// Writes one line of the listing on the console and into the file.
struct Listing {
    // A reference to a stream the caller owns, which must outlive the Listing. In saimpres it is
    // the local ofstream opened by listing_name.
    std::ofstream& file;
    // The same text goes to the console through say and to the file through put_line, so both
    // copies have identical lines.
    void line(const std::string& text)
    {
        say(text);
        common::put_line(file, text);
    }
};

// Short form of fmt_e, keeping the long listing lines readable.
std::string e(float v, int w, int d) { return fmt_e(v, w, d); }

// Euclidean length. For example, (3,4) gives 5. It is used for a field's modulus and for combining
// a component's real and imaginary parts.
float modulus(float a, float b) { return std::sqrt(a * a + b * b); }

// The file named by the first 6 characters typed; asked again when the
// answer is blank or the file cannot be written.
std::string listing_name(std::ofstream& f)
{
    // Repeats until a non-blank, accepted name opens for writing. There is no way out of this loop
    // other than a usable name.
    for (;;) {
        common::blank_lines(2);
        common::prompt(" Printed Result File Name ?");
        // Only columns 1 to 6 are kept. For example, "results.lst" becomes "result".
        const std::string pname = common::field(common::read_line(), 1, 6);
        const auto first = pname.find_first_not_of(' ');
        // Leading and then trailing blanks are removed, and an all-blank answer becomes empty and
        // is asked again.
        const std::string name = first == std::string::npos ? "" : common::trimmed_right(pname.substr(first));
        if (name.empty()) continue;
        // When input_named_by gives a non-empty result, the name is refused with the text from
        // input_refusal and is never opened.
        if (const std::string input = common::input_named_by(name); !input.empty()) {
            say();
            say(common::input_refusal(name, input));
            continue;
        }
        // trunc empties an existing file of that name.
        f.open(name, std::ios::binary | std::ios::trunc);
        if (f) return name;
        // clear resets the failed state so that the same ofstream can be opened again with the
        // next name.
        f.clear();
        say();
        say(" The File " + name + " cannot be Written");
    }
}

// Prints line_ends_before blank lines and the prompt, then waits for a line whose text is
// discarded.
void wait_enter(int line_ends_before)
{
    common::blank_lines(line_ends_before);
    say(" Type <Enter>");
    common::read_line();
}

} // namespace

// The file name is asked first. Then the numbered point marks are drawn on the hardcopy
// workstation that hardcopy_picture left active, and the workstation is closed. Only after that is
// the listing written. nreg, nna, nbval, ipotpot and ilin are not used.
void saimpres(int iterm, int ncle, int isearch, int ikind, int imag, int nreg, int nna, int nbval, int ipotpot,
              float xmin, float xmax, float ymin, float ymax, int ipon, int ilin)
{
    (void)nreg, (void)nna, (void)nbval, (void)ipotpot, (void)ilin;
    std::ofstream f;
    const std::string name = listing_name(f);
    // The points on the hard copy: a small square and the label.
    gks::gschh(std::max(xmax - xmin, ymax - ymin) * 3.5f / 100.0f);
    // Each square is 2h wide, with h a 400th of the window width. For example, a width of 200
    // gives h = 0.5, a square of side 1 and a label starting 1.5 to the right.
    const float h = (xmax - xmin) / 400.0f;
    for (int i = 1; i <= ipon; ++i) {
        const float x = passp.xpp(i), y = passp.ypp(i);
        const float px[5] = {x - h, x + h, x + h, x - h, x - h}, py[5] = {y - h, y - h, y + h, y + h, y - h};
        // Four segments, from corner k to k+1 of the five listed corners, close the square back at
        // its first corner.
        for (int k = 0; k < 4; ++k) segg(px[k], py[k], px[k + 1], py[k + 1]);
        gks::gtx(x + 3.0f * h, y, nume(i));
    }
    gks::guwk(1, 1);
    gks::gdawk(1);
    gks::gclwk(1);
    wait_enter(2);

    Listing out{f};
    // ncle 20 writes two lines per point, so 4 points make a page instead of 6. The pause then
    // comes before points 5, 9, ... or before points 7, 13, ...
    const int page = ncle == 20 ? 4 : 6;
    // isearch 1 and 3 (mouse and typed x,y) list Cartesian components. 2 and 4 list the rotated
    // radial and tangential ones.
    const bool cartesian = isearch == 1 || isearch == 3;
    for (int i = 1; i <= ipon; ++i) {
        if (i > 1 && (i - 1) % page == 0) wait_enter(1);
        const auto& p = passp;
        out.line("");
        out.line(" Point-" + common::fmt_i(i, 2) + "   (" + e(p.xpp(i), 9, 3) + ";" + e(p.ypp(i), 9, 3) + ")");
        // The components of the listing's form: Cartesian or polar.
        const float c1 = cartesian ? p.rxm(i) : p.rxxm(i), c2 = cartesian ? p.rym(i) : p.ryym(i);
        // The imaginary components are used only in the ncle 20 form.
        const float c1i = cartesian ? p.rxim(i) : p.rxxim(i), c2i = cartesian ? p.ryim(i) : p.ryyim(i);
        const std::string perm = e(p.permxm(i), 8, 3);
        // The four conditions are tested independently, so one point can get more than one line.
        // For example, ikind 1 with iterm 1 writes both the Perm/B line and the T.Cd line.
        if (ncle != 20) {
            const std::string b = cartesian ? "     Bx,y(" : "     Br,t(";
            if (ikind == 1)
                out.line("   Perm=" + perm + b + e(c1, 9, 3) + ";" + e(c2, 9, 3) + ")    Md=" + e(p.bmodm(i), 8, 3));
            // The modulus is computed here from the chosen pair. Rotation keeps length, so it is
            // the same in either form.
            if (ikind == 0 && imag == 0 && iterm == 0)
                out.line("   Perm=" + perm + (cartesian ? "     Ex,y(" : "     Er,t(") + e(c1, 9, 3) + ";" +
                         e(c2, 9, 3) + ")    Mod=" + e(modulus(c1, c2), 8, 3) + "   Pot=" + e(p.potpm(i), 8, 3));
            if (iterm == 1)
                out.line("   T.Cd=" + e(p.condtm(i), 8, 3) + (cartesian ? "    Temp=" : "     Temp=") +
                         e(p.tempm(i), 9, 3) + (cartesian ? "    GrX,Y(" : "     GrR,T(") + e(c1, 9, 3) + ";" +
                         e(c2, 9, 3) + ")");
            // bmodm holds the modulus point_values computed after multiplying the components by mu
            // in this case.
            if (ikind == 0 && imag == 1)
                out.line("   Perm=" + perm + b + e(c1, 9, 3) + ";" + e(c2, 9, 3) + ")    Md=" + e(p.bmodm(i), 8, 3));
        } else {
            const std::string xy = cartesian ? "xy(" : "rt(";
            out.line("  Perm=" + perm + "    JR,I(" + e(p.coum(i), 9, 3) + ";" + e(p.couim(i), 9, 3) + ")");
            // Each MdB value combines one component's real and imaginary parts. For example, ReBx
            // 3 and ImBx 4 give MdBx 5.
            out.line(" ReB" + xy + e(c1, 9, 3) + ";" + e(c2, 9, 3) + ")  ImB" + xy + e(c1i, 9, 3) + ";" +
                     e(c2i, 9, 3) + ")   MdB" + xy + e(modulus(c1, c1i), 7, 2) + ";" + e(modulus(c2, c2i), 7, 2) +
                     ")");
        }
    }
    f.close();
    // A failed write or close at any point leaves the stream failed, so one check after close
    // covers the whole listing.
    if (!f) {
        say();
        say(" The File " + name + " could not be Written Completely");
    }
    // The pause lets the user read the last page before the point screen is rebuilt.
    wait_enter(2);
}

} // namespace post
