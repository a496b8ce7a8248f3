// The mesh generator's operations.
#pragma once

#include "graphics/screen.hpp"

#include "blocks.hpp"

#include <string>
#include <utility>
#include <vector>

namespace meshgen {

// ---- grid description and meshing (grid.cpp) ----
void ledado(Run& r);
void tabela(int ix, int iy, int& icx, int& icy);
void elemts(int ix, int iy, int& ixt, int& iyt, int icar, int icirc, int& nel);
void nos(int icar, int iy, int ix, int& nno);
void calcx(int& in, float yy, int ix);
void calcr(int& in, float xx, int iy);
void suprime(int nel, int& nno);
void remover(int nel, int nno, int i);
void descr(int nel, int krep, int& icar, int& icirc, int& icx, int& icy, int& ixt, int& iyt);
// What is wrong with the typed grid values of one direction (first: x or
// radii), empty when they can be meshed: they must increase, radii start
// above 0, angles span at most 360 degrees.
std::string grid_values_fault(bool first, int icar, int count, const Vec1<float>& val);
// The most divisions one direction holds.
int most_divisions(bool first, int icar);
// A new problem: the dialogue, the tables, elements and nodes.
void new_grid(Run& r);

// ---- files (files.cpp) ----
void nomarq(int imemo);
void learq(Run& r);
void grava(const Run& r);
// Divides the grid into regions; false, with a message, when they do not fit
// the tables (nothing can be saved then).
bool defregi(int ixt, int iyt, int icar, int& nreg);
// The outline of one region; ip = 0 when it exceeds the table.
void regiao(int im, int ixt, int iyt, int icar, int lxa, int lya, int lxb, int lyb, int& ip);
// Writes the drawing file; false, with a message, when it is too big.
bool segs(int nreg, float fatul);
void narqd();
// The one-letter answer read once the problem is saved (the drawing file
// question); end of input there, or at the drawing file's name, ends the run
// as a success, since the problem is stored.
char read_letter_after_save();
void verpon(float x1, float y1, int npo, int& nproc);
void verseg(int il, int& ik);
void igual(float xa, float ya, float xb, float yb, int& ik);

// ---- display and menu (display.cpp) ----
// The screen as workstation 1, open and active; closed again.
using gks::close_screen;
using gks::open_screen;
// Opens the screen with a menu bar and dialog line and draws the model in the
// nodes' box widened by 1/15 on each side.
void show_model(const Run& r);
// Two bells: a pick or an option refused.
void bell2();
// Polar angle of a point in [0, 2 pi).
float polar_angle(float x, float y);
// Polar angle of a point in the grid's turn, from its first grid angle
// (yaux(1)) on: a grid typed from -45 degrees finds its cells below 0.
float grid_angle(float x, float y);
char menup(const Run& r);
void tracele(const Run& r);
void matex();

// ---- materials and sources by picking (picking.cpp) ----
// The picking window: the model with "Zoom", "Continue", "Exit"; returns the
// key of the pick (201, 'E', 'C') in ia1 and its point.  itip 1 material,
// 2 source, 3 boundary line; ivolta 1 asks no value.
int vertrr(const Run& r, int& ia1, float& x1, float& y1, int& lmeio, float& xcorr, float& xcorf, int itip,
           int ivolta);
// The most a source number may be.
constexpr int max_sources = 50;
// Reads a typed material (itip 1) or source (itip 2) number into lmeio or
// xcorr; returns why it is refused, or nothing when it is taken.
std::string value_fault(int itip, const std::string& line, int& lmeio, float& xcorr);
void procel(float xx, float yy, int icar, int icx, int icy, int& lx, int& ly);
// The cells (lx, ly) of the block between two corner cells: x (radial) cells
// ordered; y (angular) cells from the first corner's to the second's,
// counter-clockwise through the closing cell on a full circle.
std::vector<std::pair<int, int>> block_cells(const Run& r, int ax, int ay, int bx, int by);
void assign_blocks(Run& r, int itip);
void blocos(Run& r);
void corrent(Run& r);

// ---- boundary conditions (boundary.cpp) ----
void entrcc(Run& r);
void condc(Run& r, int icc);
void prono(int nno, float x1, float y1, int& np);
// Fills line nfron from np1 to np2 along a row or column (an arc or a radial
// line of a polar grid); false, with the reason in the dialog line, for two
// nodes that do not lie on one, or an arc that would go clockwise.
bool prolin(const Run& r, int np1, int np2);
// Removes the latest line of the menu's kinds through the node picked next.
void remove_picked_line(Run& r);

// ---- start and end (main.cpp) ----

} // namespace meshgen
