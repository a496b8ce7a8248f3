// The "Results---->" menu, the window of the mesh, and the two working
// screens' entry points.
#include "nmpost.hpp"

#include "common/console.hpp"
#include "common/numfmt.hpp"
#include "graphics/gkn.hpp"
#include "graphics/screen.hpp"
#include "menu/menu.hpp"

#include <algorithm>

namespace post {

// The box of nodes 1..nna is widened on each side by a 40th of its extent. For example, x from 0
// to 40 gives -1 to 41. With nna 0 the bounds stay at 1e6 and -1e6 before widening.
void limite(int nna, float& xmin, float& xmax, float& ymin, float& ymax)
{
    xmin = ymin = 1.0e6f;
    xmax = ymax = -1.0e6f;
    for (int i = 1; i <= nna; ++i) {
        xmin = std::min(xmin, cmn4.x(i));
        xmax = std::max(xmax, cmn4.x(i));
        ymin = std::min(ymin, cmn4.y(i));
        ymax = std::max(ymax, cmn4.y(i));
    }
    const float dx = (xmax - xmin) / 40.0f, dy = (ymax - ymin) / 40.0f;
    xmin = xmin - dx;
    xmax = xmax + dx;
    ymin = ymin - dy;
    ymax = ymax + dy;
}

namespace {

// The screen with a menu bar and dialog line over the mesh window.
void open_menu_screen(int nna)
{
    gks::open_screen();
    float xmin, xmax, ymin, ymax;
    limite(nna, xmin, xmax, ymin, ymax);
    menu::inimenu(1, 3);
    menu::echumenu(1, xmin, xmax, ymin, ymax);
}

} // namespace

// Loops until G, N or E is picked, in either case, or S when nbp exceeds 1; other picks are
// ignored. ides becomes 1, 2, 0 or 3. npg stays 0 unless new caSe is chosen.
void escolha(int nna, int nbp, int& ides, int& npg, int nreg, int iterm)
{
    npg = 0;
    open_menu_screen(nna);
    // The domain under the menu: its regions, sources and outer boundary.
    regi(nreg, 0, 0, iterm);
    corr(nreg, 0, 0);
    front(nreg, 0);
    // The Results and ----> entries have the key ' ', which the wait loop never accepts, so they
    // serve only as a title.
    menu::defamenu("Results", ' ');
    menu::defamenu(" ", ' ');
    menu::defamenu("---->", ' ');
    menu::defamenu("Graphical", 'G');
    menu::defamenu("Numerical", 'N');
    menu::defamenu(" ", ' ');
    if (nbp > 1) menu::defamenu("new caSe", 'S');
    menu::defamenu(" ", ' ');
    menu::defamenu("End", 'E');
    menu::afmenu();
    menu::ecrdial("Select the Option");
    int mot = 0;
    for (;;) {
        float xp, yp;
        menu::locatmenu(1, 1, mot, 1, xp, yp);
        if (mot == 'G' || mot == 'N' || mot == 'E' || mot == 'g' || mot == 'n' || mot == 'e') break;
        if ((mot == 'S' || mot == 's') && nbp > 1) break;
    }
    switch (mot) {
    case 'G':
    case 'g': ides = 1; break;
    case 'N':
    case 'n': ides = 2; break;
    case 'E':
    case 'e': ides = 0; break;
    default:
        ides = 3;
        for (;;) {
            menu::ecrdial("Number of New Step=");
            const std::string typed = menu::litdial(80);
            menu::effdial();
            // Only the first 3 characters are read. The step number is asked again until read_free
            // accepts them.
            if (common::read_free(std::string_view(typed).substr(0, 3), npg)) break;
        }
        break;
    }
    gks::close_screen();
}

} // namespace post
