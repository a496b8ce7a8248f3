// A minimal raster workstation for looking at kernel pictures in the tests:
// lines and points into an image of colour indices, written as a PPM file.
// It fills nothing itself, so solid areas come from the kernel's lines.
#pragma once

#include "graphics/driver.hpp"

#include <string>
#include <vector>

namespace gks_test {

class RasterDriver : public gks::Driver {
public:
    RasterDriver(int width, int height);

    bool open(int conid) override;
    void close() override {}
    gks::DisplaySize display() override;
    int fill_resolution() override { return w_; }
    void set_window(float xmin, float xmax, float ymin, float ymax) override;
    void set_viewport(float xmin, float xmax, float ymin, float ymax) override;
    void move(float x, float y) override;
    void draw(float x, float y) override;
    void point(float x, float y) override;
    void colour(int ci) override { ci_ = ci; }
    void clear() override;

    // Colour index of pixel (column, row), rows counted from the top; -1 outside.
    int at(int col, int row) const;
    int width() const { return w_; }
    int height() const { return h_; }
    // Column and row of an NDC point.
    void pixel(float x, float y, int& col, int& row) const;
    // Paper white for 0, black for 1, the screen colours for the others.
    bool write_ppm(const std::string& path) const;

private:
    void set(int col, int row);

    int w_, h_;
    std::vector<int> img_;
    int ci_ = 1;
    float win_[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    float vp_[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    float scale_ = 1.0f;
    int pc_ = 0, pr_ = 0;   // pen
};

} // namespace gks_test
