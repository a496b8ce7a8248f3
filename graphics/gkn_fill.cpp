// Filling a polygon by parallel lines: solid fills the device cannot do
// itself, the bands of wide lines, and hatching.  The lines lie at multiples
// of the spacing across their direction (even-odd rule), so that neighbouring
// areas are filled by continuing lines.
#include "graphics/gkn_internal.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace gks::detail {

namespace {
constexpr float pi = 3.1415925f;
constexpr float min_spacing = 1.0e-5f;
} // namespace

void fill_lines(Wkslot& w, int n, const float* x, const float* y, float angle, float spacing)
{
    if (n < 3) return;
    if (spacing < min_spacing) spacing = min_spacing;
    const float a = angle * pi / 180.0f;
    const float c = angle == 0.0f ? 1.0f : std::cos(a);
    const float s = angle == 0.0f ? 0.0f : std::sin(a);

    // Rotated so that the lines run along u at constant v.
    std::vector<float> u(static_cast<std::size_t>(n)), v(static_cast<std::size_t>(n));
    float vmin = 0.0f, vmax = 0.0f;
    for (int i = 0; i < n; ++i) {
        u[i] = x[i] * c + y[i] * s;
        v[i] = y[i] * c - x[i] * s;
        vmin = i == 0 ? v[i] : std::min(vmin, v[i]);
        vmax = i == 0 ? v[i] : std::max(vmax, v[i]);
    }
    // Only the lines that can cross the workstation window: an area far
    // larger than the window (a zoomed picture) costs no more than the window.
    float wmin = 0.0f, wmax = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const float cx = w.cwindo[i < 2 ? 0 : 1], cy = w.cwindo[i % 2 == 0 ? 2 : 3];
        const float cv = cy * c - cx * s;
        wmin = i == 0 ? cv : std::min(wmin, cv);
        wmax = i == 0 ? cv : std::max(wmax, cv);
    }
    vmin = std::max(vmin, wmin - spacing);
    vmax = std::min(vmax, wmax + spacing);
    Driver& d = *w.drv;
    std::vector<float> cut;
    const long k0 = std::lround(std::ceil(vmin / spacing));
    const long k1 = std::lround(std::floor(vmax / spacing));
    for (long k = k0; k <= k1; ++k) {
        const float vk = static_cast<float>(k) * spacing;
        cut.clear();
        for (int i = 0; i < n; ++i) {
            const int j = (i + 1) % n;
            if ((v[i] <= vk && vk < v[j]) || (v[j] <= vk && vk < v[i]))
                cut.push_back(u[i] + (vk - v[i]) * (u[j] - u[i]) / (v[j] - v[i]));
        }
        std::sort(cut.begin(), cut.end());
        for (std::size_t m = 0; m + 1 < cut.size(); m += 2) {
            d.move(cut[m] * c - vk * s, cut[m] * s + vk * c);
            d.draw(cut[m + 1] * c - vk * s, cut[m + 1] * s + vk * c);
        }
    }
}

} // namespace gks::detail
