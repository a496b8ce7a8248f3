// The hard copy's settings: their defaults and the plotter line of
// "gks.ini", which names the device family, the destination and the
// plotting area in plotter units (1016 per inch).
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace gks::gkpux {

// Device families, from the first characters of the plotter line.
enum Model : int { hp7470 = 1, hp7440 = 2, hp7475 = 3, hplj3 = 9, hp7550 = 10, postscript = 30, pdf = 31, png = 32 };

// Ports of the output name; 0 is a file.
enum Port : int { file = 0, com1 = 1, com2 = 2, lpt1 = 3, lpt2 = 4, hpib = 5 };

constexpr int name_length = 20;    // output names and values of the keys

struct Config {
    int model = postscript;
    int ncol = 1;                  // colour indices the device accepts
    std::string sortie = "?";      // "?", "AUTO", a file or a port
    int port = file;
    int parle = 1;                 // talk-back: 1 the plotter answers, 2 it does not, 0 other
    int sync = 1;                  // handshake: 1 DTR, 2 XON, 0 other
    int hpib_address = 0;
    float correc = 1.0f;
    int p1x = 200, p1y = 400, p2x = 7400, p2y = 5600;
    // Derived by finish(): extents P2 - P1 and the x correction factor.
    int ex = 7200, ey = 5200;
    float xcorr = 7200.0f / 7201.0f;

    bool from_file = false;        // a configuration file was read

    bool hp() const { return model < postscript; }
    // PDF or PNG: PostScript turned into the picture's format at the end.
    bool picture() const { return model == pdf || model == png; }
    // The plotting area (P1, P2) and what follows from it.
    void set_area(int x1, int y1, int x2, int y2);
    // After reading: extents, no talk-back on a file or a parallel port.
    void finish();
};

// Reads plotter settings from the lines of a configuration file.  When an
// HP-family line is accepted it is returned in remembered, so that later
// opens examine it again instead of the file.
Config parse_config(std::istream& in, std::string& remembered);
// The settings of this run: the remembered HP line when there is one, else
// "gks.ini" (working directory, then SULIB), else the defaults.
Config read_config(std::string& remembered);

// "x1,y1,x2,y2": the first three commas split the text into four integer
// fields of 6 characters.  False when a field cannot be read or the area is
// empty (P2 not above and right of P1).
bool read_corners(std::string_view text, int (&v)[4]);

} // namespace gks::gkpux
