/*
 * Finds "gks.ini" and prepares its lines for the workstations: open looks in the working
 * directory, then under SULIB. prepared normalises a raw line, and value_after and int_field then
 * read keyed values and integer fields out of prepared lines.
 */
#include "graphics/gksini.hpp"

#include <cctype>
#include <cstdlib>

namespace gks::gksini {

bool open(std::ifstream& f)
{
    f.open("gks.ini");
    if (!f) {
        f.clear();
        if (const char* lib = std::getenv("SULIB")) f.open(std::string(lib) + "/gks.ini");
    }
    return f.is_open();
}

std::string prepared(std::string_view raw)
{
    std::string line(raw.substr(0, 80));
    for (char& c : line) {
        if (c == '\r' || c == '\t') c = ' ';
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return line;
}

std::string value_after(std::string_view line, std::string_view key)
{
    const std::size_t k = line.find(key);
    if (k == std::string_view::npos) return {};
    const std::size_t a = k + key.size();
    const std::size_t e = line.find(' ', a);
    // With no blank after the key, the value runs to the line's end; a key followed directly by a
    // blank gives an empty value.
    return std::string(line.substr(a, e == std::string_view::npos ? std::string_view::npos : e - a));
}

bool int_field(std::string_view s, int& v)
{
    const std::size_t a = s.find_first_not_of(' ');
    if (a == std::string_view::npos) {
        v = 0;
        return true;
    }
    s = s.substr(a, s.find_last_not_of(' ') - a + 1);
    const std::size_t i = s[0] == '-' || s[0] == '+' ? 1 : 0;
    // Rejects a lone sign and anything over 9 characters, sign included, so atoi never sees a
    // value beyond the range of int.
    if (i == s.size() || s.size() > 9) return false;
    for (std::size_t k = i; k < s.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(s[k]))) return false;
    v = std::atoi(std::string(s).c_str());
    return true;
}

} // namespace gks::gksini
