// The banded colour map of a nodal quantity over the expanded mesh, its
// legend bar, and the cut of a triangle below a level.
#include "nmpost.hpp"

#include "common/numfmt.hpp"
#include "graphics/gkn.hpp"
#include "menu/menu.hpp"

#include <algorithm>
#include <cmath>

namespace post {

namespace {

// Colour of each band, lowest first.
constexpr int band_colour[10] = {0, 15, 8, 2, 9, 13, 11, 12, 4, 3};

// vt from the quantity: 0 field magnitude, 1 potential (|V| for kind 20),
// 2 induced current density.
void fill_vt(int ncle, int nna, int idenspot)
{
    for (int n = 1; n <= nna; ++n) {
        if (idenspot == 1)
            cmn4.vt(n) = ncle == 20 ? std::sqrt(cmn4.v(n) * cmn4.v(n) + cmn4.vi(n) * cmn4.vi(n)) : cmn4.v(n);
        else if (idenspot == 0)
            cmn4.vt(n) = cmn3.campn(n);
        else
            cmn4.vt(n) = cmn5.vjdadt(n);
    }
}

void fill_triangle(int e)
{
    float px[3], py[3];
    for (int j = 0; j < 3; ++j) {
        px[j] = cmn4.x(cmn22.noa(e, j + 1));
        py[j] = cmn4.y(cmn22.noa(e, j + 1));
    }
    gks::gfa(3, px, py);
}

} // namespace

void vt_extremes(int nna, float xmin, float xmax, float ymin, float ymax, float start, float& vmin, float& vmax)
{
    vmin = start;
    vmax = -start;
    for (int n = 1; n <= nna; ++n) {
        const float x = cmn4.x(n), y = cmn4.y(n);
        if (!(xmin < x && x < xmax && ymin < y && y < ymax)) continue;
        vmin = std::min(vmin, cmn4.vt(n));
        vmax = std::max(vmax, cmn4.vt(n));
    }
}

float pv(int i, int j, int k, const float* xt, const float* yt)
{
    return (xt[j] - xt[i]) * (yt[k] - yt[j]) - (yt[j] - yt[i]) * (xt[k] - xt[j]);
}

void tricor(int i, float cp, float* xt, float* yt, int& ip)
{
    const int n[3] = {cmn22.noa(i, 1), cmn22.noa(i, 2), cmn22.noa(i, 3)};
    const float v[3] = {cmn4.vt(n[0]), cmn4.vt(n[1]), cmn4.vt(n[2])};
    const float tol = 1.0e-8f * std::fabs((v[0] + v[1] + v[2]) / 3.0f);
    ip = 0;
    if (std::fabs(v[0] - v[1]) < tol && std::fabs(v[1] - v[2]) < tol && std::fabs(v[2] - v[0]) < tol) {
        for (int j = 0; j < 3; ++j) {
            xt[j] = cmn4.x(n[j]);
            yt[j] = cmn4.y(n[j]);
        }
        ip = 3;
        return;
    }
    for (int s = 0; s < 3; ++s) {
        const int a = s, b = (s + 1) % 3;
        const float va = v[a], vb = v[b];
        const bool encloses = (va <= cp && cp <= vb) || (vb <= cp && cp <= va);
        if (!encloses || std::fabs(vb - va) < 1.0e-12f) continue;
        const float t = (cp - va) / (vb - va);
        xt[ip] = cmn4.x(n[a]) + (cmn4.x(n[b]) - cmn4.x(n[a])) * t;
        yt[ip] = cmn4.y(n[a]) + (cmn4.y(n[b]) - cmn4.y(n[a])) * t;
        ++ip;
    }
    for (int j = 0; j < 3; ++j)
        if (v[j] <= cp) {
            xt[ip] = cmn4.x(n[j]);
            yt[ip] = cmn4.y(n[j]);
            ++ip;
        }
    if (ip == 4) {
        const float s1 = pv(0, 1, 2, xt, yt), s2 = pv(1, 2, 3, xt, yt);
        if (s1 * s2 < 0.0f) {
            std::swap(xt[2], xt[3]);
            std::swap(yt[2], yt[3]);
        } else if (s2 * pv(2, 3, 0, xt, yt) < 0.0f) {
            std::swap(xt[0], xt[3]);
            std::swap(yt[0], yt[3]);
        }
    }
}

void cores(int ncle, int nna, int nea, int idenspot, float xmin, float xmax, float ymin, float ymax, int iprint,
           int iaxe, float xlost)
{
    gks::gsfais(1);
    fill_vt(ncle, nna, idenspot);
    float vmin, vmax;
    vt_extremes(nna, xmin, xmax, ymin, ymax, 1.0e10f, vmin, vmax);
    auto& campes = bcores.campes;
    const float step = (vmax - vmin) / 9.0f;
    campes(1) = vmin + step;
    for (int k = 2; k <= 8; ++k) campes(k) = campes(k - 1) + step;
    campes(9) = 0.9999f * vmax;
    for (int e = 1; e <= nea; ++e) {
        if (idenspot == 2 && std::fabs(conductivity(cmn22.noa(e, 4))) < 1.0e-10f) continue;
        const float a = cmn4.vt(cmn22.noa(e, 1)), b = cmn4.vt(cmn22.noa(e, 2)), c = cmn4.vt(cmn22.noa(e, 3));
        int count = 0;
        for (int k = 9; k >= 1; --k) {
            const float level = campes(k);
            if (a >= level || b >= level || c >= level) {
                ++count;
                if (count == 1 && k < 9) {
                    gks::gsfaci(band_colour[k + 1]);
                    fill_triangle(e);
                }
                if (a <= level || b <= level || c <= level) {
                    float xt[5], yt[5];
                    int ip = 0;
                    tricor(e, level, xt, yt, ip);
                    gks::gsfaci(band_colour[k]);
                    if (ip >= 3) gks::gfa(std::min(ip, 4), xt, yt);
                }
            } else if (count == 0 && k == 1) {
                gks::gsfaci(band_colour[1]);
                fill_triangle(e);
            }
        }
    }
    if (iprint != 0) return;
    std::string caption;
    if (idenspot == 0) caption = "Thermic/Grad  -  Magnetic/Induc  -  Electric/Fields";
    else if (idenspot == 1) caption = "            Temp/Potentials";
    else
        caption = "       Induced Current Densities (A/m**2) / Losses=" + common::fmt_e(xlost, 10, 3) +
                  (iaxe == 0 ? " Watts/m" : " Watts");
    menu::ecrdial(caption);
}

void tabel(int ncle, int nna, int idenspot, float xmin, float xmax, float ymin, float ymax, int iprint)
{
    fill_vt(ncle, nna, idenspot);
    const float h = (ymax - ymin) / 9.0f;
    const float w0 = xmin, w1 = xmin + ((xmax - xmin) / 8.0f) / 1.4f;
    gks::gsfais(1);
    const int line_colour = iprint == 0 ? 14 : 1;
    for (int k = 1; k <= 9; ++k) {
        const float y0 = ymin + static_cast<float>(k - 1) * h, y1 = ymin + static_cast<float>(k) * h;
        const float px[5] = {w0, w1, w1, w0, w0}, py[5] = {y0, y0, y1, y1, y0};
        gks::gsfaci(band_colour[k]);
        gks::gfa(4, px, py);
        gks::gsplci(line_colour);
        gks::gpl(5, px, py);
    }
    {
        const float x2 = xmin + (xmax - xmin) / 8.0f;
        const float px[4] = {w1, x2, x2, w1}, py[4] = {ymin, ymin, ymax, ymax};
        gks::gsfaci(0);
        gks::gfa(4, px, py);
        const float lx[2] = {w1, w1}, ly[2] = {ymin, ymax};
        gks::gsplci(line_colour);
        gks::gpl(2, lx, ly);
    }
    float vmin, vmax;
    vt_extremes(nna, xmin, xmax, ymin, ymax, 1.0e10f, vmin, vmax);
    auto& campes = bcores.campes;
    const float step = (vmax - vmin) / 9.0f;
    campes(1) = vmin;
    for (int k = 2; k <= 10; ++k) campes(k) = campes(k - 1) + step;
    gks::gschh((ymax - ymin) / (iprint == 0 ? 55.0f : 40.0f));
    gks::gstxfp(105, 0);
    float y = ymin - 0.35f * h;
    for (int k = 1; k <= 9; ++k) {
        const bool light = k <= 2 || k >= 8;
        const int colour = iprint == 0 ? (light ? 14 : 0) : (light ? 0 : 1);
        gks::gstxci(colour);
        y = y + h / 2.0f;
        gks::gtx(0.965f * xmin, y, common::fmt_e(campes(k), 8, 2));
        y = y + h / 2.0f;
        gks::gtx(0.965f * xmin, y, common::fmt_e(campes(k + 1), 8, 2));
    }
}

} // namespace post
