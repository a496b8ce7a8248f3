// The workstation transformation of a driver: the workstation window in NDC,
// the viewport in device units, one scale factor for both axes, and the
// clipping rectangle (the window widened by 0.00001 of its size on each
// side), with the segment clipping the screen and the plotters share.
#pragma once

namespace gks {

struct Wstran {
    float win[4] = {0.0f, 1.0f, 0.0f, 1.0f};   // x min, x max, y min, y max (NDC)
    float vp[4] = {0.0f, 1.0f, 0.0f, 1.0f};    // the same in device units
    float scale = 1.0f;                        // (viewport width)/(window width)
    float clip[4] = {0.0f, 1.0f, 0.0f, 1.0f};

    void set_window(float xmin, float xmax, float ymin, float ymax);
    void set_viewport(float xmin, float xmax, float ymin, float ymax);
    // Scale and clipping rectangle from the window and the viewport.
    void rescale();
    bool inside(float x, float y) const
    {
        return x >= clip[0] && x <= clip[1] && y >= clip[2] && y <= clip[3];
    }
    // Cuts the segment to the clipping rectangle (Liang-Barsky); false when
    // nothing of it is visible.  end_cut tells whether the far end moved.
    bool clip_segment(float& x0, float& y0, float& x1, float& y1, bool* end_cut = nullptr) const;
};

} // namespace gks
