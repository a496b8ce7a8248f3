/*
 * Draws the kernel's lines and points into a grid of colour indices for the tests. set_window and
 * set_viewport share one scale, which pixel() uses to turn NDC points into columns and rows
 * counted from the top. move, draw and point mark pixels through that mapping in the current
 * colour, and write_ppm saves the grid as an image.
 */
#include "raster_driver.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace gks_test {

RasterDriver::RasterDriver(int width, int height) : w_(width), h_(height), img_(static_cast<std::size_t>(width * height), 0) {}

bool RasterDriver::open(int)
{
    clear();
    ci_ = 1;
    return true;
}

gks::DisplaySize RasterDriver::display() { return {1, static_cast<float>(w_), static_cast<float>(h_), w_, h_}; }

void RasterDriver::set_window(float xmin, float xmax, float ymin, float ymax)
{
    const float r[4] = {xmin, xmax, ymin, ymax};
    std::copy(r, r + 4, win_);
    // Only the x extents set the scale, and y uses the same one. For example, a viewport of 0..400
    // over a window of 0..0.5 gives 800.
    scale_ = (vp_[1] - vp_[0]) / (win_[1] - win_[0]);
}

void RasterDriver::set_viewport(float xmin, float xmax, float ymin, float ymax)
{
    const float r[4] = {xmin, xmax, ymin, ymax};
    std::copy(r, r + 4, vp_);
    scale_ = (vp_[1] - vp_[0]) / (win_[1] - win_[0]);
}

void RasterDriver::pixel(float x, float y, int& col, int& row) const
{
    col = static_cast<int>((x - win_[0]) * scale_ + vp_[0] + 0.5f);
    // Adding 0.5 rounds to the nearest pixel, and subtracting from h_ makes the rows run down from
    // the top.
    row = h_ - static_cast<int>((y - win_[2]) * scale_ + vp_[2] + 0.5f);
}

void RasterDriver::set(int col, int row)
{
    // Pixels outside the image are dropped, so a line leaving it is cut pixel by pixel.
    if (col >= 0 && col < w_ && row >= 0 && row < h_) img_[static_cast<std::size_t>(row * w_ + col)] = ci_;
}

int RasterDriver::at(int col, int row) const
{
    if (col < 0 || col >= w_ || row < 0 || row >= h_) return -1;
    return img_[static_cast<std::size_t>(row * w_ + col)];
}

void RasterDriver::move(float x, float y) { pixel(x, y, pc_, pr_); }

// Bresenham from the pen to the point.
void RasterDriver::draw(float x, float y)
{
    int c1, r1;
    pixel(x, y, c1, r1);
    int c = pc_, r = pr_;
    // dr is kept negative so that one error term e steps both axes in any octant.
    const int dc = std::abs(c1 - c), dr = -std::abs(r1 - r);
    const int sc = c < c1 ? 1 : -1, sr = r < r1 ? 1 : -1;
    int e = dc + dr;
    for (;;) {
        set(c, r);
        if (c == c1 && r == r1) break;
        const int e2 = 2 * e;
        if (e2 >= dr) {
            e += dr;
            c += sc;
        }
        if (e2 <= dc) {
            e += dc;
            r += sr;
        }
    }
    // The pen ends on the target, so the next draw starts there.
    pc_ = c1;
    pr_ = r1;
}

void RasterDriver::point(float x, float y)
{
    move(x, y);
    set(pc_, pr_);
}

void RasterDriver::clear() { img_.assign(img_.size(), 0); }

bool RasterDriver::write_ppm(const std::string& path) const
{
    static const unsigned char rgb[16][3] = {
        {255, 255, 255}, {0, 0, 0},     {0, 160, 160}, {255, 0, 0},     {255, 0, 255}, {200, 200, 0},
        {210, 210, 210}, {107, 107, 107}, {175, 175, 253}, {175, 253, 175}, {175, 253, 253}, {253, 175, 175},
        {253, 175, 253}, {255, 255, 0}, {0, 255, 0},   {0, 0, 255}};
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", w_, h_);
    // Any index outside 0..15 is written black.
    for (int v : img_) std::fwrite(rgb[v >= 0 && v < 16 ? v : 1], 1, 3, f);
    return std::fclose(f) == 0;
}

} // namespace gks_test
