// Colour table, window fonts and the screen line of "gks.ini".
//
// A screen line holds the terminal type in its first two characters (a
// single digit may stand in the first column), then for the window (type 30)
// "DIM=width,height" and for any type "NCOL=count".  Lines beginning with
// "*" are comments; reading stops at the first line of an accepted type.
#include "graphics/gkeux_config.hpp"

#include "graphics/gksini.hpp"

#include <algorithm>
#include <fstream>
#include <istream>

namespace gks::gkeux {

// Holds 64 entries, one for each of table_colours, so any index that fold_colour lets through (0
// to 63) lies inside the table.
const Rgb coltab[table_colours] = {
    {0, 0, 0},       {0, 255, 0},     {0, 255, 255},   {255, 0, 0},     {255, 0, 255},   {200, 200, 0},
    {210, 210, 210}, {107, 107, 107}, {175, 175, 253}, {175, 253, 175}, {175, 253, 253}, {253, 175, 175},
    {253, 175, 253}, {255, 255, 0},   {252, 252, 252}, {0, 0, 255},     {127, 255, 212}, {238, 213, 183},
    {255, 235, 205}, {138, 43, 226},  {238, 59, 59},   {205, 170, 125}, {95, 146, 158},  {102, 205, 0},
    {205, 102, 29},  {255, 114, 86},  {34, 34, 152},   {205, 200, 177}, {189, 183, 107}, {0, 191, 255},
    {143, 188, 143}, {30, 144, 255},  {255, 48, 48},   {218, 170, 0},   {239, 223, 132}, {173, 255, 47},
    {255, 105, 180}, {205, 205, 193}, {238, 230, 133}, {230, 230, 250}, {124, 252, 0},   {176, 226, 255},
    {255, 160, 122}, {0, 175, 20},    {255, 228, 225}, {255, 165, 0},   {239, 132, 239}, {175, 238, 238},
    {219, 112, 147}, {255, 239, 213}, {255, 181, 197}, {205, 133, 63},  {255, 218, 185}, {197, 72, 155},
    {176, 224, 230}, {160, 32, 240},  {233, 150, 122}, {65, 105, 225},  {238, 121, 66},  {126, 136, 171},
    {222, 184, 135}, {238, 210, 238}, {0, 197, 205},   {243, 62, 150}};

bool accepted_type(int itype)
{
    // Types 11, 12 and 21 count as accepted, so such a line ends the search. Gkeux::prepare,
    // however, only treats 1 to 8 and window_type specially; for any other type it prints a
    // message and falls back to the default window configuration.
    switch (itype) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8:
    case 11: case 12: case 21: case window_type:
        return true;
    default:
        return false;
    }
}

Config parse_config(std::istream& in)
{
    std::string raw;
    while (std::getline(in, raw)) {
        std::string line = gksini::prepared(raw);
        if (gksini::comment(line)) continue;
        // The line is padded to at least two characters so that line[1] exists. A single digit
        // with a blank after it is then swapped into the second column, so "4 NCOL=8" is read with
        // " 4" as its two-character type field.
        line.resize(std::max<std::size_t>(line.size(), 2), ' ');
        if (line[1] == ' ') std::swap(line[0], line[1]);
        int itype;
        // A line whose first two columns are not a number, or not an accepted type, is skipped and
        // reading goes on.
        if (!gksini::int_field(std::string_view(line).substr(0, 2), itype) || !accepted_type(itype)) continue;
        Config c;
        c.itype = itype;
        // A matched line without "NCOL=" gets one colour. This differs from the Config default of
        // table_colours, which applies only when no line matches.
        c.ncol = 1;
        if (itype == window_type) {
            const std::string dim = gksini::value_after(line, "DIM=");
            const std::size_t comma = dim.find(',');
            int w, h;
            // Both sizes must parse and be positive. Otherwise dimx and dimy stay 0 and the size
            // comes from the desktop.
            if (comma != std::string::npos && gksini::int_field(std::string_view(dim).substr(0, comma), w) &&
                gksini::int_field(std::string_view(dim).substr(comma + 1), h) && w > 0 && h > 0) {
                // No screen shows more; a window beyond it would only
                // exhaust the memory of its picture.
                c.dimx = std::min(w, max_window_side);
                c.dimy = std::min(h, max_window_side);
            }
        }
        int n;
        const std::string ncol = gksini::value_after(line, "NCOL=");
        // The count is not capped here; fold_colour still limits the indices to the table.
        if (!ncol.empty() && gksini::int_field(ncol, n) && n > 0) c.ncol = n;
        return c;
    }
    // With no accepted line the defaults apply: the window, 64 colours, and the desktop size.
    return Config{};
}

Config read_config()
{
    std::ifstream f;
    if (!gksini::open(f)) return Config{};
    return parse_config(f);
}

int desktop_margin(int desktop_width)
{
    // For example, a desktop 1024 wide falls below 1101 and loses 100 pixels.
    if (desktop_width < 791) return 30;
    if (desktop_width < 1021) return 50;
    if (desktop_width < 1101) return 100;
    return 200;
}

int fold_colour(int c, int ncol)
{
    // With ncol 8, index 8 stays 8, while 9 and -1 both become 1. With ncol 100, index 70 also
    // becomes 1, because it lies beyond the 64-entry table.
    return c > ncol || c >= table_colours || c < 0 ? 1 : c;
}

bool window_font(int f, WinFont& wf)
{
    if (f < 103 || f > 406) return false;
    static const char* const faces[7] = {nullptr,  nullptr, nullptr,          "System",
                                         "Arial", "Times New Roman", "Courier New"};
    // Worked examples: f = 203 gives face 3 "System" with style 2, which is italic but not bold. f
    // = 406 gives "Courier New" bold italic. f = 107 falls in the range but has face 7, so it
    // returns false.
    const int face = f % 100, style = f / 100;
    if (face < 3 || face > 6) return false;
    wf.face = faces[face];
    wf.bold = style >= 3;
    wf.italic = style == 2 || style == 4;
    return true;
}

int font_pixels(float chh_ndc)
{
    // At 2000 pixels per NDC unit, a height of 0.01 gives 20 pixels; the fraction is truncated.
    // Heights of 0.05 and more give 100, and zero or negative heights give 1.
    const int px = static_cast<int>(chh_ndc * 2000.0f);
    return std::clamp(px, 1, 100);
}

} // namespace gks::gkeux
