// The post-processor's operations, grouped as a run calls them.
#pragma once

#include "blocks.hpp"
#include "files/matlib.hpp"
#include "files/results.hpp"
#include "mesh2/locate.hpp"

#include <fstream>
#include <istream>
#include <memory>
#include <string>
#include <vector>

namespace post {

// The problem descriptors, held by the main routine and passed on.
struct Run {
    std::string nome;          // problem name as typed (20 characters)
    int ncle = 0;              // calculation kind of the stored results
    int ikind = 0;             // 0 scalar potential, 1 vector potential
    int iaxe = 0;              // 0 plane, 1 axisymmetric (y is the radius)
    int nrtip = 0;             // 0 linear
    int iterm = 0;             // 1 thermal problem
    int imag = 0;              // 1 the scalar potential is magnetic
    int isource = 0;           // 1 some element carries a source
    int nreg = 0, ne = 0, nn = 0, nnacu = 0;
    int nes = 0, nns = 0;      // second-order mesh
    int nea = 0, nna = 0;      // expanded first-order mesh
    int nbp = 0, npg = 0, nold = 1;
    int nlepas = 0;
    float xlect = 0.0f, xlect1 = 0.0f;
    int npas = 0, ifon = 0;
    int irep = 0, krep = 0;
    float dpad = 0.0f;
    float xlost = 0.0f;
    // rotation kinds: rotor radius, air-gap width, and the step's rotor angle
    float rro = 0.0f, rrd = 0.0f, ttt = 0.0f;
    bool solved = false;       // a block 300 was read
};

// The problem file, kept open for re-reading cases, and the libraries.
struct Files {
    std::unique_ptr<std::istream> problem;  // unit 10: the file (or a text in memory)
    files::MatLib nmmat;       // unit 18
    files::MatLib nmterm;      // unit 19
};
extern Files units;

// ---- the run (driver.cpp) ----
// The whole program from the banner to "End".
void run();
// The banner, the problem with its cases, the second-order mesh, the
// library and the problem's description: everything before the first case.
void load(Run& r);
// The suite summary and the end of the run (the "End" entries).
[[noreturn]] void finish();
// Opens the library the problem needs (nmmat.dat or nmterm.dat).
void open_library(const Run& r);
// The case loop: choice, conditioning, fields, then the screens.
void choose_case(Run& r);
void condition_case(Run& r);

// ---- loading (loading.cpp) ----
void learq(Run& r);
// The reading of learq on a problem file already open (fname names it in
// messages): it stays open for posit when it holds several cases.
void learq_from(Run& r, std::unique_ptr<std::istream> text, const std::string& fname);
// The second-order mesh of second-order results, numbered as the solver
// numbered it, and the last case's potentials at its corners.
void second_order(Run& r);
void posit(Run& r, int nnew);
void rotac(int nreg, float rro, float rrd, float ttt, int ncle);
void impr(int ncle, int& iterm, float xlect, float xlect1, int nlepas, int n);
// Names of the two curve files of kind 50 (name + "c.plt", name + "t.plt").
std::string nomrec(const std::string& nome);
std::string nomret(const std::string& nomrec_name);
// Reads the two curve files of kind 50 into bdess.
void read_curves(Run& r);
void read_curves(Run& r, std::istream& currents, const std::string& cname, std::istream& voltages,
                 const std::string& tname);

// ---- element fields (fields.cpp) ----
using mesh2::area;
void grad(int i1, int i2, int i3, int iaxe, int ikind, int ncle, float& hxx, float& hyy, float& hxxi, float& hyyi);
void grad2(int ltri, float xd, float yd, int ikind, int iaxe, int ncle, float& gradx, float& grady, float& gradxi,
           float& gradyi, float& pott, float& poti);
void refuv(int iel, float xd, float yd, int itip, float& ud, float& vd);
// The expanded triangle containing a point (0 if none) and the second-order
// element containing it (the run ends when there is none): the first in
// table order, as a search of the elements in order finds it, through an
// index of the mesh.
int tproc(float xd, float yd, int nea);
int tproc2(float xd, float yd, int nes);
// The second-order element containing a point through the index, 0 if none.
int find_second(float xd, float yd, int nes);
// The point searches' indexes are built again after their mesh changed.
void mesh_changed();

// ---- materials (material.cpp) ----
void perm(int imat, float hxas, float hyas, float& xmuas, float& xbmx, float& xbmy, float& xbmr, float& xbmt,
          float& xconda, float& xvel, float& yvel, int ikind, int nrtip);
// The conductivity of material imat (its properties at zero field).
float conductivity(int imat);
// True when some element's material is a magnet ("IMA") of the library.
bool magnets_in_domain(int ne);

// ---- meshes (mesh.cpp) ----
void chgmesh(int nes, int& nns);
void renum(int nes, int nns, int irep, int krep);
void restab(int nn, int nns, int ikind, int iaxe, int ncle);
void tipono(int nea, int nna);
float angul(float xa, float ya, float xb, float yb, float xc, float yc);

// ---- fields of a case (campos.cpp) ----
void campos(int ncle, float freq, int ne, int nn, int iaxe, int ikind, int imag, int nrtip, int& nea, int& nna,
            float& xlost);

// ---- colour map (colourmap.cpp) ----
// idenspot: 0 field magnitude, 1 potential, 2 induced current density;
// iprint 1 when drawing for a hard copy.
void cores(int ncle, int nna, int nea, int idenspot, float xmin, float xmax, float ymin, float ymax, int iprint,
           int iaxe, float xlost);
// The legend: nine bands with their limits, inside the strip at the left of
// the window, and above them the caption (the quantity and its unit).
void tabel(int ncle, int nna, int idenspot, float xmin, float xmax, float ymin, float ymax, int iprint,
           std::string_view caption = {});
// The line width of level lines: thin on a hard copy (iprint 1), so that
// many lines through a core do not hide its colours or hatching; thinnest
// in colour.
float level_line_width(int iprint);
// The quantity and unit of a colour map, for its legend.
std::string map_caption(const Run& r, int idenspot);
// vt holds the field magnitude (its corners then read the field smoothed
// per material), or a nodal quantity.
void vt_field(bool on);
// The plotted value at corner j of expanded triangle e.
float vtc(int e, int j);
// Extremes of vt over the nodes strictly inside the window, from start and -start.
void vt_extremes(int nna, float xmin, float xmax, float ymin, float ymax, float start, float& vmin, float& vmax);
// The part of expanded triangle i where vt <= cp: ip points (at most
// max_cut_points, whatever the values).
constexpr int max_cut_points = 5;
void tricor(int i, float cp, float* xt, float* yt, int& ip);
// The turn of the corner i -> j -> k of the points xt, yt (0-based).
float pv(int i, int j, int k, const float* xt, const float* yt);

// ---- level lines and outlines (equiline.cpp) ----
// The number of lines and the levels typed on the console (the screen is
// closed for it; the caller opens it again); ival 1 for default levels.
void dialog(int& nbval, int& ival);
// ipotpot: 1 potential, 0 field magnitude, 2 induced current density.
void calceq(int ncle, int nna, int& nbval, int ipotpot, float xmin, float xmax, float ymin, float ymax, int ival);
void trequi(int nea, int nna, int nbval, int ipotpot, int iprint, int inib);
void corta(int n1, int n2, int n3, float vp);
// The same with the plotted values of the corners given.
void corta(const int (&n)[3], const float (&v)[3], float vp);
void calcxy(float va, float vb, float xa, float ya, float xb, float yb, float vp, float& xp1, float& yp1);
void front(int nreg, int iprint);
void regi(int nreg, int iprint, int inib, int iterm);
void corr(int nreg, int iprint, int inib);

// ---- the graphical screen (display.cpp) ----
// Builds and shows the display menu; widens the window on the left by an eighth.
void cover(float& xmin, float xmax, float ymin, float ymax);
// Gives the window the aspect ratio 1.33.
void modiesc(float& xmin, float& xmax, float& ymin, float& ymax);
void mesh(int ne, int icompac, int iprint);
void vector(int ncle, int nea, int ikind, int imag, int nrtip, float xmin, float xmax, float ymin, float ymax,
            int iprint, int inib);
// One arrow at (x, y) of half-length l and angle a: a thin wedge, or a line
// for the complex kind.
void tracfle(float x, float y, float l, float a, bool line_only);
void segg(float xa, float ya, float xb, float yb);

// ---- screens (screens.cpp) ----
void limite(int nna, float& xmin, float& xmax, float& ymin, float& ymax);
// The "Results---->" menu over the domain (its regions, sources and outer
// boundary): ides 1 graphical, 2 numerical, 3 a new case (npg), 0 "End".
void escolha(int nna, int nbp, int& ides, int& npg, int nreg, int iterm);
void desenho(Run& r);

// ---- the numerical screen (numerical.cpp) ----
// Runs the numerical menu until "graph/eXit" (returns) or "End".
void desnum(Run& r);
// Builds and shows the numerical menu bar for the window given: the
// evaluations that make sense for the problem.
void covernum(float xmin, float xmax, float ymin, float ymax, int ikind, int imag, int ncle, int iterm, int iaxe);
// The picture of the numerical screens: regions and sources, 27 levels of
// the potential over the window, the outlines.
void numerical_picture(const Run& r, int& nbval, float xmin, float xmax, float ymin, float ymax, int iprint, int inib);
// Clears and closes the screen, opens the hard copy as workstation 1 and
// draws the same picture there in print form; the hard copy stays open for
// the caller's marks.
void hardcopy_picture(const Run& r, int& nbval, float xmin, float xmax, float ymin, float ymax);
// The "externAl" entry's answer in the dialog line.
void extern_();
// The printed listing of the ipon stored points, with their marks on the
// open hard copy (which it completes and closes); isearch 1 or 3 lists
// Cartesian components, 2 or 4 polar ones.
void saimpres(int iterm, int ncle, int isearch, int ikind, int imag, int nreg, int nna, int nbval, int ipotpot,
              float xmin, float xmax, float ymin, float ymax, int ipon, int ilin);

// ---- point values (points.cpp) ----
constexpr int max_points = 30;
// The values of the stored points, point i in entry i.
struct passp_block {
    Vec1<float> xpp{max_points}, ypp{max_points};    // the point, metres
    Vec1<float> rxm{max_points}, rym{max_points};    // Cartesian components (real parts)
    Vec1<float> coum{max_points}, couim{max_points}; // induced current density, real and imaginary
    Vec1<float> rxim{max_points}, ryim{max_points};  // imaginary Cartesian components
    Vec1<float> condtm{max_points}, tempm{max_points};
    Vec1<float> bmodm{max_points};
    Vec1<float> rxxm{max_points}, ryym{max_points};  // radial and tangential components
    Vec1<float> permxm{max_points};                  // relative permeability (permittivity)
    Vec1<float> bxmm{max_points}, bymm{max_points};  // moduli of the complex components
    Vec1<float> rxxim{max_points}, ryyim{max_points};
    Vec1<float> potpm{max_points};
};
extern passp_block passp;
// The two-character label of point i: "1 " to "9 ", "10" to "30".
std::string nume(int i);
// Runs the point screen until "exIt" (returns) or "End"; freq is the
// frequency of a complex case.
void pontual(const Run& r, float freq);
void menupont(float xmin, float xmax, float ymin, float ymax);
// A new window from two locator clicks; a rectangle without width or height
// rings the bell and both corners are asked again.
void zoom_window(float& xmin, float& xmax, float& ymin, float& ymax);
// The values at (x, y) metres, stored as point i in both component forms,
// and the dialog line(s) of entry mode isearch (line2: the second line of a
// complex case, else empty).  False for a point outside the mesh.
bool point_values(const Run& r, float freq, int isearch, float x, float y, int i, std::string& line1,
                  std::string& line2);
// The expanded triangle and the second-order element holding a point, also
// a point on a node or side that rounding puts outside every triangle
// around it; 0 outside the mesh.
int locate_expanded(float x, float y, int nea);
int locate_second(float x, float y, int nes);
// Potential, and the smoothed field unless complex, at a point of expanded triangle ltri.
void pot(int nea, int ncle, float xp, float yp, int ltri, float& bxa, float& bya, float& potr, float& poti);
// The mean element field at node ii over the elements of material me.
void campfron(int nea, int ii, int me, float& cfx, float& cfy);
// Thermal conductivity of material imat at temperature tmed.
void termcar(int imat, float tmed, float& condt);

// ---- the line of the line screen (lines.cpp) ----
constexpr int max_line_points = 20;
// The points of the line, in metres (typed drawing units are divided by the scale).
struct line_block {
    Vec1<float> xline{max_line_points}, yline{max_line_points};
};
extern line_block line;
// One straight piece of the subdivided line.
struct LinePiece {
    float x1, y1, x2, y2;
};
// The pieces of the first ipon line points, as the force integration and
// the curves cut them: each segment into m = trunc(trunc(length / (dpad / 5)
// + 0.5) * 20) pieces (2498 above 2499, at least 1), straight (icar 1) or
// along the polar arc from the smaller to the larger angle (icar 0).
std::vector<LinePiece> line_pieces(int ipon, int icar, float dpad);

// ---- the line screen (linescreen.cpp) ----
// Runs the line screen in mode iflu (1 flux, 2 forces, 3 curves, 4 torque)
// until a calculation that leaves it, "eXit" or a region force; "End" ends
// the run.
void fluforcv(const Run& r, float freq, int iflu);
void menuflu(float xmin, float xmax, float ymin, float ymax, int iflu, int ncle);
// Draws the first ipon line points in colour 1: straight segments (icar 1)
// or polar arcs (icar 0).
void tralin(int ipon, int icar, float dpad);

// ---- regions, flux and flux linkage (flux.cpp) ----
// 1 when the vertical ray up from the point crosses the segment.
int inters(float xp, float yp, float x1, float y1, float x2, float y2);
// The first region (not skipped) whose outline holds the point, 0 if none;
// polig rings the bell twice for none.
int region_of(float xp, float yp, int nreg);
int polig(float xp, float yp, int nreg);
// True when region lproc is the first region holding the point.
bool in_region(float xp, float yp, int lproc, int nreg);
void centroid(int e, float& xc, float& yc);
// The source number of expanded triangle e (0 none).
int source_number(int e);
// The source of the first source element whose centroid lies in region
// lproc, 0 if none.
int region_source(int nea, int nreg, int lproc);
// Asks for a click in a region and returns its source; 0, told in the
// dialog line, for a click outside every region or in one without a source.
int pick_source(int nea, int nreg, const char* prompt);
// Waits for a click in the drawing zone.
void wait_click(float& xp, float& yp);
// A number typed in the dialog line after the text, read from a 16-column
// field (an integer is accepted); blank or unreadable lines ask again.
float ask_field_number(const std::string& text);
// n numbers typed in free form after the text, asked again likewise.
void ask_free_numbers(const std::string& text, float* v, int n);
// Waits for one of the keys (upper case; typed lower case accepted).
int pick_key(const char* keys);
// The prompt for the conductors of source k.
std::string conductors_prompt(int k);

struct Flux {
    float fluxr = 0.0f, fluxi = 0.0f, fluxm = 0.0f, fitot = 0.0f;
};
// The flux of a scalar potential across one straight piece; false when the
// piece's midpoint lies outside the mesh.
bool fluxfi(float x1, float y1, float x2, float y2, const Run& r, float& fi);
// The flux across the first ipon line points; false when a piece of the
// line lies outside the mesh.
bool flux_values(const Run& r, int ipon, Flux& f);
// The flux line of the dialog line (the console adds one blank before it).
std::string flux_text(const Run& r, const Flux& f);
// flux_values shown in the dialog line; a closed line of an electric
// problem also shows the charge it holds and, for a voltage typed, the
// capacitance.
bool flux(const Run& r, int ipon, Flux& f, int icar = 1);
// The charge held by a closed line of an electric problem (C/m, or C when
// axisymmetric): the flux of D out of the band of elements the line
// crosses, -int D . grad g dV (g = 1 inside); false for an open line or
// another kind of problem.
struct Charge {
    float q = 0.0f;
    int band = 0;
};
bool enclosed_charge(const Run& r, int ipon, int icar, Charge& q);
std::string charge_text(const Run& r, const Flux& f, const Charge& q);
std::string capacitance_text(const Run& r, const Charge& q, float volts);

// The flux linkage of the coil of source k with the given conductors and
// the coil's cross-section.
struct Linkage {
    float real = 0.0f, imag = 0.0f, area = 0.0f;
};
Linkage linkage(const Run& r, int k, float conductors);
std::string linkage_text(const Run& r, const Linkage& l);
// The flux-linkage screen: a coil picked with the mouse.
void fllink(const Run& r);

// ---- forces and torque (forces.cpp) ----
// atan2(y, x), 0 when both are below 1e-20.
float phase(float x, float y);
// Maxwell-stress force on one straight piece (normal to the right of the
// direction of travel): element and smoothed fields, or the continuous and
// double-frequency parts of a complex field.
struct PieceForce {
    float fx = 0, fxc = 0, fxar = 0, fxai = 0, fy = 0, fyc = 0, fyar = 0, fyai = 0, fx1 = 0, fy1 = 0;
};
bool tenmax(float x1, float y1, float x2, float y2, const Run& r, PieceForce& f);
// The sums along the line (radial and tangential for a polar line), the
// torques about the origin (iflu 4) and the count k of graph samples in graff.
struct LineForce {
    float fx = 0, fy = 0, fx1 = 0, fy1 = 0, t = 0, t1 = 0;
    float fxc = 0, fxar = 0, fxai = 0, fyc = 0, fyar = 0, fyai = 0, tc = 0, tar = 0, tai = 0;
    int k = 0, pieces = 0;
    // A closed line: the weighted stress over the band of elements it
    // crosses (Cartesian components and torque about the origin), and the
    // same from the recovered field; band = its element count.
    bool closed = false, magnetic_band = false;
    float wfx = 0, wfy = 0, wfxs = 0, wfys = 0, wt = 0;
    int band = 0;
    // A closed line holding conductors in air only (plane): the Laplace
    // force J x B on them, J as the solution carries it.
    bool laplace = false;
    float lfx = 0, lfy = 0;
};
// Sets the Laplace cross-check of a closed line (polygon xs, ys).
void enclosed_laplace(const Run& r, const std::vector<double>& xs, const std::vector<double>& ys, LineForce& t);
// The pieces of the force line: each straight segment cut where it crosses
// the sides of the elements, a few pieces per element; polar arcs into
// enough pieces for the smallest element along them.  False when part of
// the line lies outside the mesh.
bool force_pieces(const Run& r, int ipon, int icar, std::vector<LinePiece>& out);
// The polygon of a closed line (its last point on its first): the line's
// points, or the pieces' ends of polar arcs.  False for an open line.
bool closed_polygon(int ipon, int icar, const std::vector<LinePiece>& pieces, std::vector<double>& xs,
                    std::vector<double>& ys);
// False when a piece of the line lies outside the mesh.
bool line_forces(const Run& r, int ipon, int icar, int iflu, LineForce& t);
// The estimated relative error of the weighted stress: its difference from
// the same integral of the recovered field.
float band_error(const LineForce& t);
// The cross-check lines of a closed line's report (u: the force unit).
void say_cross_checks(const Run& r, const LineForce& t, const std::string& u);
// The line's force report on the console (the graph first, unless complex).
void forces(const Run& r, int ipon, float freq, int icar, int iflu);
// Arrow of length size from (xi, yi) in direction ang.
void flexa(float xi, float yi, float size, float ang);
// Laplace force on a set of elements: real sums or the complex products,
// and the mean of their centroids.
struct RegionForce {
    float fx = 0, fy = 0, fxr = 0, fxi = 0, fyr = 0, fyi = 0, cx = 0, cy = 0;
    int count = 0;
};
// On the conductors of source k at current density jr + j ji (A/m2).
RegionForce laplace_force(const Run& r, int k, float jr, float ji);
// On the eddy currents of region lproc; false when a material there does not conduct.
bool eddy_force(const Run& r, int lproc, float freq, RegionForce& f);
std::string region_force_text(const Run& r, const RegionForce& f, const char* head);
// The Laplace force on the conductor clicked at (xp, yp) in region lproc:
// the connected elements carrying source k with the sign of the one under
// the point (or of the first in the region), and the whole source's net
// force, at current density j (A/m2); the conductor's area centre.
struct ConductorForce {
    float fx = 0, fy = 0, cx = 0, cy = 0, sfx = 0, sfy = 0;
    int count = 0, scount = 0;
};
ConductorForce conductor_force(const Run& r, int k, float xp, float yp, int lproc, float j);
std::string conductor_force_text(const Run& r, const ConductorForce& c);
void bilforce(const Run& r, float xmin, float xmax, float ymin, float ymax);
void bileddy(const Run& r, float freq, float xmin, float xmax, float ymin, float ymax);

// ---- energy and inductance (energy.cpp) ----
// The energy density of saturable material imat at field h and flux
// density b: the area left of its B-H curve, by trapezoids.
float curve_energy(int imat, float h, float b);
// The flux density and field strength of an element of material m (a
// magnetic problem) from its negative potential gradient (gx, gy), and
// (gxi, gyi) for the imaginary part of a complex case; (xc, yc) is where a
// radial remanence is turned to.  mu: the permeability at that field.
struct ElementBH {
    float bx = 0, by = 0, bxi = 0, byi = 0, hx = 0, hy = 0, hxi = 0, hyi = 0, mu = 0;
};
ElementBH element_bh(const Run& r, int m, float xc, float yc, float gx, float gy, float gxi, float gyi);
// Energy and coenergy of the whole mesh, each element integrated with its
// own shape functions; false for an electric problem.
bool energy_sums(const Run& r, float& w, float& wc);
// The permittivity of vacuum (F/m).
constexpr double eps0 = 8.8541878128e-12;
// The electric energy 1/2 int eps E^2 of an electric problem.
float electric_energy(const Run& r);
// The estimated relative error of the energy (and of the inductance).
float energy_error(const Run& r);
// A relative error as "+-0.7%".
std::string error_text(float rel);
void energ(const Run& r);
struct Inductance {
    float l = 0, s1 = 0, s2 = 0, current = 0, ir = 0, ii = 0, res = 0;
    float err = -1.0f;   // relative error estimate, shown when not negative
};
// Source k1 at current density j1 (A/mm2) with n1 conductors linking the n2
// conductors of source k2.
Inductance inductance(const Run& r, float freq, int k1, int k2, float n1, float n2, float j1);
std::string inductance_text(const Run& r, const Inductance& l);
void indutc(const Run& r, float freq);

// ---- curves along a line and XY graphs (curves.cpp) ----
constexpr int max_samples = 2500;
// Samples of a graph: distance along the line and values; one more entry
// for the closing point of the graph.
struct graff_block {
    Vec1<float> xres{max_samples + 1}, yres{max_samples + 1}, yresa{max_samples + 1};
};
extern graff_block graff;
// The field at the midpoint of each piece of the first ipon line points:
// B (magnetic), E (electric) or, kind 6, the temperature in `first`;
// components turned to the polar angle for a polar line (icar 0).  Pieces
// outside the mesh give no sample (their length counts in the distance);
// sampling stops when the graph tables would be full.
struct LineSamples {
    int kind = 2;                         // 2 magnetic, 3 electric, 6 thermal
    std::vector<LinePiece> piece;         // the piece of each sample
    std::vector<float> distance;          // metres along the line to the piece's end
    std::vector<float> first, second, ifirst, isecond;
    std::vector<float> real_modulus, modulus;
    int outside = 0, tried = 0;           // pieces outside the mesh, pieces looked at
};
LineSamples line_samples(const Run& r, int ipon, int icar);
// The field sampled along the line (workstation closed), the values file,
// and one graph per quantity.
void curves(const Run& r, int ipon, float freq, int icar);
// The current (ivj 2) or voltage (ivj 1) of one voltage-fed source against time.
void curvvj(int ifon, int ivj, int npas);
// The graph of ipp samples of xres/yres with the vertical-axis title of icas.
void grafxy(int ipp, int icas);

} // namespace post
