// The hard-copy workstation gkpux, type 7550 of the kernel: the kernel's
// output as the command stream of a pen plotter or printer, to a file or a
// port.
//
// - HP-GL for the pen plotters 7470, 7440, 7475 and 7550;
// - HP-GL/2 inside a PCL frame for the LaserJet III (the same HP-GL
//   driver, with the frame around it);
// - Encapsulated PostScript, black and white or in colour, which fills
//   small polygons, draws wide lines and the Times, Helvetica and Courier
//   fonts itself.
//
// The device and the destination come from the plotter line of "gks.ini",
// read again at every open.  NDC points go through the workstation
// transformation to plotter units (1016 per inch) offset by P1; every
// command passes through the line writer.
#pragma once

#include "graphics/driver.hpp"
#include "graphics/gkpux_config.hpp"
#include "graphics/gkpux_output.hpp"
#include "graphics/gkpux_writer.hpp"
#include "graphics/wstran.hpp"

#include <string>

namespace gks {

class Gkpux : public Driver {
public:
    Gkpux();

    bool open(int conid) override;
    void close() override;
    void deactivate() override;
    DisplaySize display() override;
    int colours() override { return cfg_.ncol; }
    int fill_resolution() override { return cfg_.ex / 12; }
    bool can_fill() override { return !cfg_.hp(); }
    bool wide_lines() override { return !cfg_.hp(); }

    void set_window(float xmin, float xmax, float ymin, float ymax) override;
    void set_viewport(float xmin, float xmax, float ymin, float ymax) override;
    void move(float x, float y) override;
    void draw(float x, float y) override;
    void point(float x, float y) override;
    void polyline(int n, const float* x, const float* y) override;
    void colour(int ci) override;
    void line_width(float w) override;
    void fill(int n, const float* x, const float* y) override;

    bool has_font(int f) override;
    void font(int f) override;
    void char_height(float h) override;
    void text(float x, float y, std::string_view s) override;
    void extent(std::string_view s, float& w, float& h) override;
    void stroked_text(int f, float dx, float dy, float w, float h) override;

    void clear() override;
    void update() override;
    void send() override;
    void hold(int mode) override;
    std::string identify() override;

    // The settings of the last open (or of the last reading of them).
    const gkpux::Config& config() const { return cfg_; }
    // The output's name: the file opened, or the port's name.
    const std::string& output_name() const { return name_; }
    // How long the driver waits for each answer of a plotter that talks back.
    int answer_wait_ms = 5000;
    // The program asks for colours: without a configuration file the
    // hard copy is then colour PostScript instead of black and white.
    bool colour_wanted = false;
    // A line written small in the lower right corner of every hard copy
    // (the problem and the date); none when empty.
    std::string stamp;

private:
    // Opening (gkpux.cpp): the configuration, the destination.
    void configure();
    bool open_output();
    // Headers, end records and colours of each family (gkpux_hpgl.cpp, gkpux_ps.cpp).
    void hp_header();
    void hp_pen(int c);
    void hp_pen_away();
    void ps_header();
    void ps_colour(int c);
    void end_record();
    void put_stamp();
    // PDF and PNG: the PostScript written beside the picture's file, and
    // turned into it by ghostscript when the hard copy is closed.
    std::string picture_;
    void convert_picture();

    // Plotter point of an NDC point.
    void map(float x, float y, int& px, int& py) const;
    bool pen_to(float x, float y, int& px, int& py);
    // Move, draw and dot records.
    void put_move(int px, int py);
    void put_draw(int px, int py, bool dot);
    std::string ps_xy(int px, int py) const;

    gkpux::Config cfg_;
    bool known_ = false;              // cfg_ has been read
    std::string remembered_;          // the HP line accepted at an earlier open
    gkpux::Output out_;
    gkpux::LineWriter wr_;
    std::string name_;
    bool is_open_ = false;

    Wstran tr_;
    int ci_ = -1;                     // colour last sent
    float lw_ = 1.0f;                 // PostScript line width
    bool hold_ = false;               // end records held back
    float xp_ = 0.0f, yp_ = 0.0f;     // pen (NDC)
    int xs_ = 0, ys_ = 0;             // last point sent
    bool outside_ = true;             // the pen is where nothing was sent
    bool stroke_due_ = false;         // PostScript lines drawn since the last stroke
    std::string font_text_;           // PostScript findfont text, "interne" for none
    int font_ = 1;                    // font number last selected
    float chh_ = 0.0f;                // character height last set (NDC), 0 for none
    void emit_font();
};

} // namespace gks
