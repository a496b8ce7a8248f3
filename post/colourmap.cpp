// The banded colour map of a nodal quantity over the expanded mesh, its
// legend bar, and the cut of a triangle below a level.
#include "nmpost.hpp"

#include "common/numfmt.hpp"
#include "graphics/gkn.hpp"
#include "menu/menu.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace post {

namespace {

// Colour of each band, lowest first.
constexpr int band_colour[10] = {0, 15, 8, 2, 9, 13, 11, 12, 4, 3};

bool field_by_corner = false;   // vt holds the field: corners read campc

// vt from the quantity: 0 field magnitude, 1 potential (|V| for kind 20),
// 2 induced current density.
void fill_vt(int ncle, int nna, int idenspot)
{
    vt_field(idenspot == 0);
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

// A monochrome hard copy (one colour, or fewer than the bands' colour
// indices, as a pen plotter of 8 pens) cannot tell the bands by colour:
// they are hatched instead, more densely for higher values, in directions
// that alternate from one band to the next, with the pens it has.  Band 1
// stays the paper's.
bool hatched(int iprint)
{
    if (iprint == 0) return false;
    int err, ncoli, cofac, npci;
    gks::gqcf(gks::wtype_plotter, err, ncoli, cofac, npci);
    return err == 0 && ncoli < 15;
}

constexpr int band_hatch[10] = {0, 0, 53, 44, 33, 24, 36, 25, 16, 15};

// Hatch lines are drawn thin (where the device draws line widths), so that
// the level lines and outlines drawn over them stand out.
constexpr float hatch_width = 0.3f;

// The part of triangle e whose value lies in (lo, hi]: the triangle cut by
// the two levels (the value is linear over it).
int band_polygon(int e, float lo, float hi, float* xt, float* yt)
{
    std::vector<float> x, y, v;
    for (int j = 1; j <= 3; ++j) {
        x.push_back(cmn4.x(cmn22.noa(e, j)));
        y.push_back(cmn4.y(cmn22.noa(e, j)));
        v.push_back(vtc(e, j));
    }
    auto cut = [&](float level, bool keep_above) {
        std::vector<float> nx, ny, nv;
        const std::size_t n = x.size();
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t a = (i + n - 1) % n, b = i;
            const bool ain = keep_above ? v[a] > level : v[a] <= level;
            const bool bin = keep_above ? v[b] > level : v[b] <= level;
            if (ain != bin) {
                const float t = (level - v[a]) / (v[b] - v[a]);
                nx.push_back(x[a] + (x[b] - x[a]) * t);
                ny.push_back(y[a] + (y[b] - y[a]) * t);
                nv.push_back(level);
            }
            if (bin) {
                nx.push_back(x[b]);
                ny.push_back(y[b]);
                nv.push_back(v[b]);
            }
        }
        x.swap(nx);
        y.swap(ny);
        v.swap(nv);
    };
    cut(lo, true);
    cut(hi, false);
    const int n = static_cast<int>(std::min<std::size_t>(x.size(), 5));
    for (int i = 0; i < n; ++i) {
        xt[i] = x[static_cast<std::size_t>(i)];
        yt[i] = y[static_cast<std::size_t>(i)];
    }
    return n;
}

// Band k of a colour map on a monochrome hard copy.
void hatch_band(int k, int n, const float* xt, const float* yt)
{
    if (band_hatch[k] == 0 || n < 3) return;
    gks::gsfais(3);
    gks::gsfasi(band_hatch[k]);
    gks::gsfaci(band_colour[k]);   // a pen plotter's pens where it has them
    gks::gfa(n, xt, yt);
}

} // namespace

float level_line_width(int iprint)
{
    if (iprint == 0) return 1.0f;
    int err, ncoli, cofac, npci;
    gks::gqcf(gks::wtype_plotter, err, ncoli, cofac, npci);
    if (err != 0) return 1.0f;
    return ncoli > 1 ? 0.3f : 0.5f;
}

void vt_field(bool on) { field_by_corner = on; }

float vtc(int e, int j) { return field_by_corner ? cmn3.campc(e, j) : cmn4.vt(cmn22.noa(e, j)); }

void vt_extremes(int nna, float xmin, float xmax, float ymin, float ymax, float start, float& vmin, float& vmax)
{
    vmin = start;
    vmax = -start;
    for (int n = 1; n <= nna; ++n) {
        const float x = cmn4.x(n), y = cmn4.y(n);
        if (!(xmin < x && x < xmax && ymin < y && y < ymax)) continue;
        // The field has a value on each side of a node between materials.
        vmin = std::min(vmin, field_by_corner ? cmn3.camplo(n) : cmn4.vt(n));
        vmax = std::max(vmax, field_by_corner ? cmn3.camphi(n) : cmn4.vt(n));
    }
}

float pv(int i, int j, int k, const float* xt, const float* yt)
{
    return (xt[j] - xt[i]) * (yt[k] - yt[j]) - (yt[j] - yt[i]) * (xt[k] - xt[j]);
}

void tricor(int i, float cp, float* xt, float* yt, int& ip)
{
    const int n[3] = {cmn22.noa(i, 1), cmn22.noa(i, 2), cmn22.noa(i, 3)};
    const float v[3] = {vtc(i, 1), vtc(i, 2), vtc(i, 3)};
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
    // A side gives a point only when its ends differ by a number: two
    // infinite values (a field overflowing a float) differ by NaN, and
    // would add a third side's point to three corners.  With comparable
    // values at most two sides and three corners count: 5 points.
    for (int s = 0; s < 3; ++s) {
        const int a = s, b = (s + 1) % 3;
        const float va = v[a], vb = v[b];
        const bool encloses = (va <= cp && cp <= vb) || (vb <= cp && cp <= va);
        if (!encloses || !(std::fabs(vb - va) >= 1.0e-12f) || ip == max_cut_points) continue;
        const float t = (cp - va) / (vb - va);
        xt[ip] = cmn4.x(n[a]) + (cmn4.x(n[b]) - cmn4.x(n[a])) * t;
        yt[ip] = cmn4.y(n[a]) + (cmn4.y(n[b]) - cmn4.y(n[a])) * t;
        ++ip;
    }
    for (int j = 0; j < 3 && ip < max_cut_points; ++j)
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
    if (hatched(iprint)) {
        gks::gslwsc(hatch_width);
        for (int e = 1; e <= nea; ++e) {
            if (idenspot == 2 && std::fabs(conductivity(cmn22.noa(e, 4))) < 1.0e-10f) continue;
            for (int k = 2; k <= 9; ++k) {
                float xt[5], yt[5];
                const int n = band_polygon(e, campes(k - 1), k == 9 ? 3.0e38f : campes(k), xt, yt);
                hatch_band(k, n, xt, yt);
            }
        }
        gks::gslwsc(1.0f);
        gks::gsfais(1);
        return;
    }
    for (int e = 1; e <= nea; ++e) {
        if (idenspot == 2 && std::fabs(conductivity(cmn22.noa(e, 4))) < 1.0e-10f) continue;
        const float a = vtc(e, 1), b = vtc(e, 2), c = vtc(e, 3);
        int count = 0;
        for (int k = 9; k >= 1; --k) {
            const float level = campes(k);
            if (a >= level || b >= level || c >= level) {
                ++count;
                // Above the highest level: the last band's colour (the
                // region of the greatest value is never left unpainted).
                if (count == 1) {
                    gks::gsfaci(band_colour[std::min(k + 1, 9)]);
                    fill_triangle(e);
                }
                if (a <= level || b <= level || c <= level) {
                    float xt[max_cut_points], yt[max_cut_points];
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

std::string map_caption(const Run& r, int idenspot)
{
    if (idenspot == 2)
        return "J (A/m2)\nLosses=" + common::fmt_e(r.xlost, 10, 3) + (r.iaxe == 0 ? " W/m" : " W");
    if (idenspot == 0) {
        if (r.iterm == 1) return "|grad T| (K/m)";
        return r.ikind == 1 || r.imag == 1 ? "|B| (T)" : "|E| (V/m)";
    }
    // A complex potential is mapped by its modulus.
    const std::string a = r.ncle == 20 ? "|" : "";
    if (r.iterm == 1) return a + "T" + a + " (C)";
    if (r.ikind == 1) return r.iaxe == 1 ? a + "2 pi r A" + a + " (Wb)" : a + "A" + a + " (Wb/m)";
    return a + (r.imag == 1 ? "U" : "V") + a + (r.imag == 1 ? " (A)" : " (V)");
}

void tabel(int ncle, int nna, int idenspot, float xmin, float xmax, float ymin, float ymax, int iprint,
           std::string_view caption)
{
    fill_vt(ncle, nna, idenspot);
    // Nine bands, and above them a cell that names the quantity and its unit.
    const float h = (ymax - ymin) / (caption.empty() ? 9.0f : 10.0f);
    const float strip = (xmax - xmin) / 8.0f;
    const float w0 = xmin, w1 = xmin + strip / 1.4f;
    gks::gsfais(1);
    const int line_colour = iprint == 0 ? 14 : 1;
    const bool hatch = hatched(iprint);
    for (int k = 1; k <= 9; ++k) {
        const float y0 = ymin + static_cast<float>(k - 1) * h, y1 = ymin + static_cast<float>(k) * h;
        const float px[5] = {w0, w1, w1, w0, w0}, py[5] = {y0, y0, y1, y1, y0};
        if (hatch) {
            gks::gslwsc(hatch_width);
            hatch_band(k, 4, px, py);
            gks::gslwsc(1.0f);
            gks::gsfais(1);
        } else {
            gks::gsfaci(band_colour[k]);
            gks::gfa(4, px, py);
        }
        gks::gsplci(line_colour);
        gks::gpl(5, px, py);
    }
    const float x2 = xmin + strip;
    {
        const float px[4] = {w1, x2, x2, w1}, py[4] = {ymin, ymin, ymax, ymax};
        gks::gsfaci(0);
        gks::gfa(4, px, py);
        const float lx[2] = {w1, w1}, ly[2] = {ymin, ymin + 9.0f * h};
        gks::gsplci(line_colour);
        gks::gpl(2, lx, ly);
    }
    if (!caption.empty()) {
        const float px[4] = {w0, x2, x2, w0}, py[4] = {ymin + 9.0f * h, ymin + 9.0f * h, ymax, ymax};
        gks::gsfaci(0);
        gks::gfa(4, px, py);
    }
    float vmin, vmax;
    vt_extremes(nna, xmin, xmax, ymin, ymax, 1.0e10f, vmin, vmax);
    auto& campes = bcores.campes;
    const float step = (vmax - vmin) / 9.0f;
    campes(1) = vmin;
    for (int k = 2; k <= 10; ++k) campes(k) = campes(k - 1) + step;
    gks::gstxfp(105, 0);
    // The labels start just inside the strip, and their height is cut down
    // until the widest of them fits in a band, whatever the window and the
    // device's font.
    const float xl = w0 + 0.03f * strip;
    float chh = (ymax - ymin) / (iprint == 0 ? 55.0f : 40.0f);
    auto width_of = [](std::string_view text) {
        int err;
        float cpx, cpy, ex[4], ey[4];
        gks::gqtxx(1, 0.0f, 0.0f, text, err, cpx, cpy, ex, ey);
        return err == 0 ? ex[1] - ex[0] : 0.0f;
    };
    auto fit = [&](std::string_view text, float room) {
        gks::gschh(chh);
        const float w = width_of(text);
        if (w > room && w > 0.0f) {
            chh = chh * room / w;
            gks::gschh(chh);
        }
    };
    std::vector<std::string> labels;
    for (int k = 1; k <= 10; ++k) labels.push_back(common::fmt_e(campes(k), 8, 2));
    for (const std::string& l : labels) fit(l, 0.94f * (w1 - xl));
    float y = ymin - 0.35f * h;
    for (int k = 1; k <= 9; ++k) {
        const bool light = k <= 2 || k >= 8;
        int colour = iprint == 0 ? (light ? 14 : 0) : (light ? 0 : 1);
        if (hatch) colour = 1;
        gks::gstxci(colour);
        y = y + h / 2.0f;
        gks::gtx(xl, y, labels[static_cast<std::size_t>(k - 1)]);
        y = y + h / 2.0f;
        gks::gtx(xl, y, labels[static_cast<std::size_t>(k)]);
    }
    if (!caption.empty()) {
        // One or two lines (the second, the losses of induced currents).
        const std::size_t cut = caption.find('\n');
        const std::string_view first = caption.substr(0, cut);
        const std::string_view second = cut == std::string_view::npos ? std::string_view{} : caption.substr(cut + 1);
        fit(first, 0.94f * (x2 - xl));
        if (!second.empty()) fit(second, 0.94f * (x2 - xl));
        gks::gstxci(iprint == 0 ? 14 : 1);
        if (second.empty()) {
            gks::gtx(xl, ymin + 9.35f * h, first);
        } else {
            gks::gtx(xl, ymin + 9.55f * h, first);
            gks::gtx(xl, ymin + 9.15f * h, second);
        }
    }
}

} // namespace post
