// The post-processor's operations, grouped as a run calls them.
#pragma once

#include "blocks.hpp"
#include "files/matlib.hpp"
#include "files/results.hpp"
#include "mesh2/locate.hpp"

#include <fstream>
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
    std::ifstream problem;     // unit 10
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
void posit(Run& r, int nnew);
void rotac(int nreg, float rro, float rrd, float ttt, int ncle);
void impr(int ncle, int& iterm, float xlect, float xlect1, int nlepas, int n);
// Names of the two curve files of kind 50 (name + "c.plt", name + "t.plt").
std::string nomrec(const std::string& nome);
std::string nomret(const std::string& nomrec_name);
// Reads the two curve files of kind 50 into bdess.
void read_curves(Run& r);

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
// The second-order element holding a point, as tproc2 finds it, or 0.
int second_order_element(float xd, float yd, int nes);
// The point searches' indexes are built again after their mesh changed.
void mesh_changed();

// ---- materials (material.cpp) ----
void perm(int imat, float hxas, float hyas, float& xmuas, float& xbmx, float& xbmy, float& xbmr, float& xbmt,
          float& xconda, float& xvel, float& yvel, int ikind, int nrtip);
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
void tabel(int ncle, int nna, int idenspot, float xmin, float xmax, float ymin, float ymax, int iprint);
// The part of expanded triangle i where vt <= cp: ip points (at most 5).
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
void escolha(int nna, int nbp, int& ides, int& npg);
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

// ---- curves along a line and XY graphs (curves.cpp) ----
constexpr int max_samples = 2500;
// Samples of a graph: distance along the line and values; one more entry
// for the closing point of the graph.
struct graff_block {
    Vec1<float> xres{max_samples + 1}, yres{max_samples + 1}, yresa{max_samples + 1};
};
extern graff_block graff;
// The field sampled along the line (workstation closed), the values file,
// and one graph per quantity.
void curves(const Run& r, int ipon, float freq, int icar);
// The current (ivj 2) or voltage (ivj 1) of one voltage-fed source against time.
void curvvj(int ifon, int ivj, int npas);
// The graph of ipp samples of xres/yres with the vertical-axis title of icas.
void grafxy(int ipp, int icas);

} // namespace post
