// Colour table, window fonts and the screen line of "gks.ini".
//
// A screen line holds the terminal type in its first two characters (a
// single digit may stand in the first column), then for the window (type 30)
// "DIM=width,height" and for any type "NCOL=count".  Lines beginning with
// "*" are comments; reading stops at the first line of an accepted type.
#include "graphics/gkeux_config.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <istream>

namespace gks::gkeux {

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
    switch (itype) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8:
    case 11: case 12: case 21: case window_type:
        return true;
    default:
        return false;
    }
}

namespace {

// An integer field: blanks around it, an optional sign, digits.  False when
// it cannot be read; an all-blank field reads as 0.
bool int_field(std::string_view s, int& v)
{
    const std::size_t a = s.find_first_not_of(' ');
    if (a == std::string_view::npos) {
        v = 0;
        return true;
    }
    s = s.substr(a, s.find_last_not_of(' ') - a + 1);
    std::size_t i = s[0] == '-' || s[0] == '+' ? 1 : 0;
    if (i == s.size()) return false;
    for (std::size_t k = i; k < s.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(s[k]))) return false;
    v = std::atoi(std::string(s).c_str());
    return true;
}

// The value after a key, up to the next blank; empty when the key is absent.
std::string value_after(const std::string& line, std::string_view key)
{
    const std::size_t k = line.find(key);
    if (k == std::string::npos) return {};
    const std::size_t a = k + key.size();
    const std::size_t e = line.find(' ', a);
    return line.substr(a, e == std::string::npos ? std::string::npos : e - a);
}

} // namespace

Config parse_config(std::istream& in)
{
    std::string raw;
    while (std::getline(in, raw)) {
        std::string line = raw.substr(0, 80);
        for (char& c : line) {
            if (c == '\r' || c == '\t') c = ' ';
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        line.resize(std::max<std::size_t>(line.size(), 2), ' ');
        if (line[0] == '*') continue;
        if (line[1] == ' ') std::swap(line[0], line[1]);
        int itype;
        if (!int_field(std::string_view(line).substr(0, 2), itype) || !accepted_type(itype)) continue;
        Config c;
        c.itype = itype;
        c.ncol = 1;
        if (itype == window_type) {
            const std::string dim = value_after(line, "DIM=");
            const std::size_t comma = dim.find(',');
            int w, h;
            if (comma != std::string::npos && int_field(std::string_view(dim).substr(0, comma), w) &&
                int_field(std::string_view(dim).substr(comma + 1), h) && w > 0 && h > 0) {
                c.dimx = w;
                c.dimy = h;
            }
        }
        int n;
        const std::string ncol = value_after(line, "NCOL=");
        if (!ncol.empty() && int_field(ncol, n) && n > 0) c.ncol = n;
        return c;
    }
    return Config{};
}

Config read_config()
{
    std::ifstream f("gks.ini");
    if (!f) {
        if (const char* lib = std::getenv("SULIB")) f.open(std::string(lib) + "/gks.ini");
    }
    if (!f) return Config{};
    return parse_config(f);
}

int desktop_margin(int desktop_width)
{
    if (desktop_width < 791) return 30;
    if (desktop_width < 1021) return 50;
    if (desktop_width < 1101) return 100;
    return 200;
}

int fold_colour(int c, int ncol)
{
    return c > ncol || c >= table_colours || c < 0 ? 1 : c;
}

bool window_font(int f, WinFont& wf)
{
    if (f < 103 || f > 406) return false;
    static const char* const faces[7] = {nullptr,  nullptr, nullptr,          "System",
                                         "Arial", "Times New Roman", "Courier New"};
    const int face = f % 100, style = f / 100;
    if (face < 3 || face > 6) return false;
    wf.face = faces[face];
    wf.bold = style >= 3;
    wf.italic = style == 2 || style == 4;
    return true;
}

int font_pixels(float chh_ndc)
{
    const int px = static_cast<int>(chh_ndc * 2000.0f);
    return std::clamp(px, 1, 100);
}

} // namespace gks::gkeux
