// The plotter line of "gks.ini".
//
// Lines are read in order (comments "*" passed over); on each one the keys
// PARLE=, SYNC=, SORTIE= and CORREC= found anywhere apply, then its first
// characters may name a model.  An HP-family line is accepted at once; a
// PostScript line, or a line of no model, only when it holds "P1P2=" --
// otherwise the next line's keys apply on top.  A screen line (a terminal
// type) names no model, so one file serves both workstations.
#include "graphics/gkpux_config.hpp"

#include "graphics/gksini.hpp"

#include "common/numfmt.hpp"

#include <algorithm>
#include <fstream>
#include <istream>
#include <sstream>

namespace gks::gkpux {

namespace {

struct ModelLine {
    std::string_view prefix;
    int model, ncol;
};
constexpr ModelLine models[] = {{"7470", hp7470, 2},  {"7440", hp7440, 8},     {"7475", hp7475, 8},
                                {"HPLJ3", hplj3, 1},  {"7550", hp7550, 8},     {"COLPS", postscript, 63},
                                {"PS", postscript, 1},  {"PDF", pdf, 63},        {"PNG", png, 63}};

constexpr int dflt[4] = {200, 400, 7400, 5600};

const ModelLine* model_of(std::string_view line)
{
    for (const ModelLine& m : models)
        if (line.substr(0, m.prefix.size()) == m.prefix) return &m;
    return nullptr;
}

std::string key_value(std::string_view line, std::string_view key)
{
    return gksini::value_after(line, key).substr(0, name_length);
}

int port_of(std::string_view name)
{
    constexpr std::string_view ports[] = {"COM1", "COM2", "LPT1", "LPT2", "HPIB"};
    for (int i = 0; i < 5; ++i)
        if (name.substr(0, 4) == ports[i]) return i + 1;
    return file;
}

void apply_keys(std::string_view line, Config& c)
{
    if (line.find("PARLE=") != std::string_view::npos) {
        const std::string v = key_value(line, "PARLE=");
        c.parle = v == "OUI" ? 1 : v == "NON" ? 2 : 0;
    }
    if (line.find("SYNC=") != std::string_view::npos) {
        const std::string v = key_value(line, "SYNC=");
        c.sync = v == "DTR" ? 1 : v == "XON" ? 2 : 0;
    }
    if (line.find("SORTIE=") != std::string_view::npos) {
        c.sortie = key_value(line, "SORTIE=");
        c.port = port_of(c.sortie);
        // The bus address of an HPIB plotter; nothing else uses it.
        if (c.port == hpib && !common::read_field_int(common::field(c.sortie, 5, 2), c.hpib_address))
            c.hpib_address = 0;
    }
    if (line.find("CORREC=") != std::string_view::npos) {
        float v = 0.0f;
        c.correc = common::read_free(key_value(line, "CORREC="), v) && v > 0.0f ? v : 1.0f;
    }
}

// The four numbers after "P1P2=": the value goes on past blanks that follow
// a comma ("200, 400, 7400, 5600"), and ends at the first other blank.
std::string corner_list(std::string_view line)
{
    const std::size_t k = line.find("P1P2=");
    std::string v;
    for (std::size_t i = k + 5; i < line.size(); ++i) {
        const char ch = line[i];
        if (ch == ' ') {
            if (!v.empty() && v.back() == ',') continue;
            break;
        }
        v += ch;
    }
    return v;
}

// The area of a line's "P1P2=" key, the default area when it is unreadable.
void read_area(std::string_view line, Config& c)
{
    int v[4];
    if (!read_corners(corner_list(line), v)) std::copy(dflt, dflt + 4, v);
    c.set_area(v[0], v[1], v[2], v[3]);
}

} // namespace

void Config::set_area(int x1, int y1, int x2, int y2)
{
    p1x = x1;
    p1y = y1;
    p2x = x2;
    p2y = y2;
    ex = p2x - p1x;
    ey = p2y - p1y;
    xcorr = static_cast<float>(ex) / static_cast<float>(ex + 1);
}

void Config::finish()
{
    set_area(p1x, p1y, p2x, p2y);
    if (port == file || port == lpt1 || port == lpt2) parle = 2;
}

bool read_corners(std::string_view text, int (&v)[4])
{
    for (int k = 0; k < 4; ++k) {
        const std::size_t comma = k < 3 ? text.find(',') : std::string_view::npos;
        if (k < 3 && comma == std::string_view::npos) return false;
        const std::string_view piece = text.substr(0, comma);
        if (!common::read_field_int(common::field(piece, 1, 6), v[k])) return false;
        if (k < 3) text.remove_prefix(comma + 1);
    }
    return v[2] > v[0] && v[3] > v[1];
}

Config parse_config(std::istream& in, std::string& remembered)
{
    Config c;
    bool accepted = false;
    std::string raw;
    while (!accepted && std::getline(in, raw)) {
        const std::string line = gksini::prepared(raw);
        if (gksini::comment(line)) continue;
        apply_keys(line, c);
        const ModelLine* m = model_of(line);
        if (m) {
            c.model = m->model;
            c.ncol = m->ncol;
        }
        const bool area = line.find("P1P2=") != std::string::npos;
        if (m && m->model < postscript) {
            remembered = line;
            accepted = true;
        } else {
            accepted = area;
        }
        if (accepted) read_area(line, c);
    }
    if (!accepted) c.set_area(dflt[0], dflt[1], dflt[2], dflt[3]);
    c.finish();
    c.from_file = true;
    return c;
}

Config read_config(std::string& remembered)
{
    if (!remembered.empty()) {
        std::istringstream line(remembered);
        return parse_config(line, remembered);
    }
    std::ifstream f;
    if (!gksini::open(f)) {
        Config c;
        c.finish();
        return c;
    }
    return parse_config(f, remembered);
}

} // namespace gks::gkpux
