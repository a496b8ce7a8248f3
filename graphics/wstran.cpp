/*
 * Keeps win, vp, scale and clip consistent: each setter stores its four bounds and then calls
 * rescale, so scale and clip always follow the last window and viewport; clip_segment reads only
 * clip.
 */
#include "graphics/wstran.hpp"

#include <algorithm>
#include <cmath>

namespace gks {

namespace {
void set4(float (&r)[4], float a, float b, float c, float d)
{
    r[0] = a;
    r[1] = b;
    r[2] = c;
    r[3] = d;
}
} // namespace

void Wstran::set_window(float xmin, float xmax, float ymin, float ymax)
{
    set4(win, xmin, xmax, ymin, ymax);
    rescale();
}

void Wstran::set_viewport(float xmin, float xmax, float ymin, float ymax)
{
    set4(vp, xmin, xmax, ymin, ymax);
    rescale();
}

void Wstran::rescale()
{
    // Only the x extents set the scale, which serves both axes; a window of zero width makes it
    // infinite or NaN.
    scale = (vp[1] - vp[0]) / (win[1] - win[0]);
    // Example: a window of 0..1 gives margins of 1e-5, so clip runs from -0.00001 to 1.00001 and
    // points on the window's edge count as inside.
    const float dx = (win[1] - win[0]) * 0.00001f, dy = (win[3] - win[2]) * 0.00001f;
    clip[0] = win[0] - dx;
    clip[1] = win[1] + dx;
    clip[2] = win[2] - dy;
    clip[3] = win[3] + dy;
}

bool Wstran::clip_segment(float& x0, float& y0, float& x1, float& y1, bool* end_cut) const
{
    // A segment with a non-finite end (or of a window with non-finite
    // bounds) has no visible part: dropped, never handed to a driver.
    for (const float v : {x0, y0, x1, y1, clip[0], clip[1], clip[2], clip[3]})
        if (!std::isfinite(v)) return false;
    const float dx = x1 - x0, dy = y1 - y0;
    if (!std::isfinite(dx) || !std::isfinite(dy)) return false;  // ends at opposite ends of the float range
    const float p[4] = {-dx, dx, -dy, dy};
    const float q[4] = {x0 - clip[0], clip[1] - x0, y0 - clip[2], clip[3] - y0};
    // t0 and t1 bound the visible piece of x0,y0 + t·(dx,dy): an edge the segment enters through
    // raises t0, and one it leaves through lowers t1.
    float t0 = 0.0f, t1 = 1.0f;
    for (int k = 0; k < 4; ++k) {
        // A segment parallel to this edge is kept or dropped by the side its start lies on.
        if (p[k] == 0.0f) {
            if (q[k] < 0.0f) return false;
            continue;
        }
        const float t = q[k] / p[k];
        if (p[k] < 0.0f) {
            if (t > t1) return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0) return false;
            t1 = std::min(t1, t);
        }
    }
    // The new start is computed before x0 and y0 change, since the far end below is also measured
    // from the original start.
    const float ax = x0 + t0 * dx, ay = y0 + t0 * dy;
    if (end_cut) *end_cut = t1 < 1.0f;
    if (t1 < 1.0f) {
        x1 = x0 + t1 * dx;
        y1 = y0 + t1 * dy;
    }
    x0 = ax;
    y0 = ay;
    return true;
}

} // namespace gks
