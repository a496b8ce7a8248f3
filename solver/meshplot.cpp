// The mesh plot of the loading: every element shrunk towards its centre and
// coloured by material and source, the nodes, the periodic pairs and the
// nodes of the boundary lines, until one pointer or key event.
#include "nmstat.hpp"

#include "graphics/gkn.hpp"
#include "graphics/screen.hpp"
#include "menu/menu.hpp"

#include <cmath>

namespace solver {

namespace {

// A square of half-width (hx, hy) around node i.
void square(int i, float hx, float hy)
{
    // Each node is drawn as a closed five-point outline; the last corner repeats the first so the
    // polyline closes.
    const float x = bdados.xcor(i), y = bdados.ycor(i);
    const float px[5] = {x - hx, x + hx, x + hx, x - hx, x - hx};
    const float py[5] = {y - hy, y - hy, y + hy, y + hy, y - hy};
    gks::gpl(5, px, py);
}

} // namespace

void mesh_plot(const Run& r)
{
    const float xmin = bband.xmin, xmax = bband.xmax, ymin = bband.ymin, ymax = bband.ymax;
    const float dx = xmax - xmin, dy = ymax - ymin;
    gks::gopks(0);
    gks::open_screen();
    menu::inimenu(1, 3);
    // The window is the mesh's bounding box widened by a thirtieth of its width and height on each
    // side.
    menu::echumenu(1, xmin - dx / 30.0f, xmax + dx / 30.0f, ymin - dy / 30.0f, ymax + dy / 30.0f);
    menu::defamenu("Exit", ' ');

    const auto& k = bdados.ktri;
    const bool second = bband.ior == 2;
    for (int e = 1; e <= r.nel; ++e) {
        // Second-order meshes (ior == 2) keep the material in column 9, first-order ones in column
        // 5.
        const int mat = k(e, second ? 9 : 5);
        // Later tests override earlier ones, so a nonzero source wins over the material colour.
        // Example: first-order material 25 with zero sources gives colour 13.
        int colour = 1;
        if (mat != 1) colour = 15;
        if (!second && mat == 25) colour = 13;
        if (std::fabs(bcont.cotri(e)) > 1e-6f || std::fabs(bcont.cotrf(e)) > 1e-6f) colour = 3;
        gks::gsplci(colour);
        int n, corners;
        if (second) {
            // A nonzero column 7 marks an eight-node element. Its corners are every other node
            // from column 1, hence step 2.
            n = k(e, 7) != 0 ? 8 : 6;
            corners = n / 2;
        } else {
            n = k(e, 4) != 0 ? 4 : 3;
            corners = n;
        }
        const int step = second ? 2 : 1;
        // The centre averages the corners only, not the mid-side nodes.
        float cx = 0.0f, cy = 0.0f;
        for (int c = 0; c < corners; ++c) {
            cx = cx + bdados.xcor(k(e, 1 + c * step));
            cy = cy + bdados.ycor(k(e, 1 + c * step));
        }
        cx = cx / static_cast<float>(corners);
        cy = cy / static_cast<float>(corners);
        // Each node moves 1/shrink of the way to the centre. Example: shrink 10, x = 0, cx = 10
        // gives 1. Six-node elements shrink by 1/25.
        const float shrink = (second && n == 6) ? 25.0f : 10.0f;
        // Nine points hold up to eight nodes plus the closing point.
        float px[9], py[9];
        for (int j = 0; j < n; ++j) {
            const float x = bdados.xcor(k(e, j + 1)), y = bdados.ycor(k(e, j + 1));
            px[j] = x + (cx - x) / shrink;
            py[j] = y + (cy - y) / shrink;
        }
        px[n] = px[0];
        py[n] = py[0];
        gks::gpl(n + 1, px, py);
    }
    gks::gsplci(14);
    // Plain nodes get half-width dx/600. Pair and boundary nodes get dx/300, twice as wide.
    for (int i = 1; i <= r.nno; ++i) square(i, dx / 600.0f, dy / 600.0f);
    gks::gsplci(4);
    for (int i = 1; i <= r.irep; ++i) {
        square(bdados.mrep(i, 1), dx / 300.0f, dy / 300.0f);
        square(bdados.mrep(i, 2), dx / 300.0f, dy / 300.0f);
    }
    gks::gsplci(3);
    for (int i = 1; i <= r.nfron; ++i)
        for (int j = 1; j <= bcont.fo.cols() && bcont.fo(i, j) != 0; ++j)
            square(bcont.fo(i, j), dx / 300.0f, dy / 300.0f);

    menu::afmenu();
    menu::ecrdial("                        Click on the Mouse to Exit");
    int mot;
    float xp, yp;
    // Blocks until one pointer or key event; its position is not used.
    menu::locatmenu(1, 1, mot, 1, xp, yp);
    gks::close_screen();
    gks::gclks();
}

} // namespace solver
