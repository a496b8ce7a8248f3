// The menu bar and dialog line: a thin layer over the graphics kernel that
// divides the screen window into a menu bar at the top, a dialog line at the
// bottom and a drawing zone between them.  It is active only on the screen
// workstation (type 4010); elsewhere its drawing does nothing and its
// fitting and locator fall back to the plain kernel calls.
#pragma once

#include "common/table.hpp"

#include <string>
#include <string_view>

namespace menu {

constexpr int max_items = 12;

// Screen geometry.
struct dimzon_block {
    int iwk = 0;
    int iwt = 0;
    float xmecran = 1.0f, ymecran = 1.0f;   // display in normalized units, longer side 1
    float xori = 0.0f, yori = 0.0f;         // lower-left corner of the drawing zone
    float xmzone = 1.0f, ymzone = 1.0f;     // size of the drawing zone
    float eps = 0.002f;
    int maxpx = 0, maxpy = 0;               // display in raster units
};

// The caller's workstation window and viewport, saved while the layer draws
// (x min, x max, y min, y max).
struct wktrans_block {
    float rwwinc[4] = {}, cwwinc[4] = {}, rwviec[4] = {}, cwviec[4] = {};
};

// The caller's attributes, saved while the layer draws.
struct attributs_block {
    int itra = 0, iplcol = 1, itxcol = 1, ifacol = 1;
    float chupx = 0.0f, chupy = 1.0f;
    int ipat = 0;
    float hh = 0.01f;
    int itx1 = 0, itx2 = 0, ifon = 1, iprec = 0, lnt = 1;
};

// Values the layer keeps between calls.
struct menuval_block {
    int kconfz = 3, kmenu = 1, kdial = 1, nzmenu = 2;
    float hmenu = 0.035f;
    int kolmenu = 10, koldial = 9;
    float chhdial = 0.012f;
    int nmenu = 0;
    std::string texte[max_items];
    int ilettre[max_items] = {};
    char lettre[max_items] = {};   // the hot key as given
    float dxmenu = 1.0f / 12.0f;
    float ximenu = 0.0f, yimenu = 0.0f, yfmenu = 0.0f;
    float xtex = 0.0f, ytex = 0.0f, cpx = 0.0f, cpy = 0.0f, txexpx[4] = {}, txexpy[4] = {};
    int ihmenu = 0, ixori = 0, iyori = 0, ixmzone = 0, iymzone = 0;
};

extern dimzon_block dimzon;
extern wktrans_block wktrans;
extern attributs_block attributs;
extern menuval_block menuval;

// Sets the layer up for an open, active workstation: iconf 1 menu bar only,
// 2 dialog line only, 3 both.
void inimenu(int iwkid, int iconf);
void sauvattr();
void restattr();
void peinrect(float xmin, float xmax, float ymin, float ymax, int icol);
// Fits a world rectangle into the drawing zone with a uniform scale.
void echumenu(int itr, float xmin, float xmax, float ymin, float ymax);
// Appends one item (label cut to 10 characters, hot key).
void defamenu(std::string_view tart, char let);
void afmenu();
void effmenu();
void ecrdial(std::string_view chaine);
// Reads a typed line of up to `length` characters (blank-padded).
std::string litdial(int length = 80);
void effdial();
// Waits for a menu pick (mot = the hot key in upper case) or a key or button
// with the pointer in the drawing zone (mot = its code, xp/yp its world
// position in transformation itr).
void locatmenu(int iwkid, int ie, int& mot, int itr, float& xp, float& yp);
float hzmenu();

// How the pointer's place is shown at the right end of the dialog line while
// a window waits for a pointer event: drawing units per world unit of
// transformation 1, and whether the screen is polar (radius and angle about
// the origin as well).
void pointer_units(float per_world_unit, bool polar);
// The text shown for a world position of transformation 1, where a pixel
// is `pixel` world units wide: as many decimals as the pixel tells apart.
std::string pointer_text(float xw, float yw, float pixel);

} // namespace menu
