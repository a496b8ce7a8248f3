// The mesh generator's operations.
#pragma once

#include "blocks.hpp"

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
void descr(int nel, int& icar, int& icirc, int& icx, int& icy, int& ixt, int& iyt);
// A new problem: the dialogue, the tables, elements and nodes.
void new_grid(Run& r);

// ---- files (files.cpp) ----
void nomarq(int imemo);
void learq(Run& r);
void grava(const Run& r);
void defregi(int ixt, int iyt, int icar, int& nreg);
void regiao(int im, int ixt, int iyt, int icar, int lxa, int lya, int lxb, int lyb, int& ip);
void segs(int nreg, float fatul);
void narqd();
void verpon(float x1, float y1, int npo, int& nproc);
void verseg(int il, int& ik);
void igual(float xa, float ya, float xb, float yb, int& ik);

// ---- display and menu (display.cpp) ----
char menup(const Run& r);
void tracele(const Run& r);
void matex();

// ---- start and end (main.cpp) ----
void cap();
void nmmemo();

} // namespace meshgen
