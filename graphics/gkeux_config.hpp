// The screen workstation's fixed tables and its configuration: the colour
// table of the window, the window fonts by number, the screen line of
// "gks.ini" and the window size taken from the desktop.
#pragma once

#include <iosfwd>
#include <string>

namespace gks::gkeux {

constexpr int window_type = 30;   // terminal type of the window
constexpr int table_colours = 64; // entries of the colour table

struct Rgb {
    unsigned char r, g, b;
};
// The window's colour table, index 0 the black background.
extern const Rgb coltab[table_colours];

// The largest window side "DIM=" may ask for, in pixels (an 8K screen is
// 7680 wide); a larger value is taken as this one.
constexpr int max_window_side = 8192;

// Screen settings from "gks.ini".  dimx = 0: the size comes from the desktop.
struct Config {
    int itype = window_type;
    int ncol = table_colours;
    int dimx = 0, dimy = 0;
};

// Reads the first accepted screen line of a configuration file.
Config parse_config(std::istream& in);
// Reads "gks.ini" from the working directory, else from the folder named by
// SULIB; the defaults when neither exists.
Config read_config();
// True for the terminal types the driver accepts.
bool accepted_type(int itype);

// Margin taken off the usable desktop area on both axes for the window.
int desktop_margin(int desktop_width);

// Colour index c folded to the configured number of colours: indices above
// the count, or beyond the table, draw in colour 1.
int fold_colour(int c, int ncol);

// A window font: face by f modulo 100, style by f divided by 100.
struct WinFont {
    std::string face;   // "System", "Arial", "Times New Roman", "Courier New"
    bool bold = false;
    bool italic = false;
};
// The window font of number f; false for a number the kernel strokes itself.
bool window_font(int f, WinFont& wf);
// Pixel height of a window font for a character height in NDC.
int font_pixels(float chh_ndc);

} // namespace gks::gkeux
