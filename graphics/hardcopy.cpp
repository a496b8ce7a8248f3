/*
 * Holds the one plotter driver, created on first use, and the calls that install it, choose colour
 * and set its stamp. The stamp is the problem name followed by a date.
 */
#include "graphics/hardcopy.hpp"

#include "graphics/gkn.hpp"
#include "graphics/gkpux.hpp"

#include <cstdlib>
#include <ctime>

namespace gks {

namespace {

Gkpux& plotter()
{
    static Gkpux p;
    return p;
}

} // namespace

void install_hardcopy() { install_driver(wtype_plotter, &plotter()); }

void hardcopy_colours(bool wanted) { plotter().colour_wanted = wanted; }

std::string stamp_text(std::string_view problem)
{
    std::string name;
    // Characters outside printable ASCII, and those that would end or escape a PostScript string,
    // become blanks.
    for (const char c : problem)
        name += (c < 32 || c > 126 || c == '(' || c == ')' || c == '\\') ? ' ' : c;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    while (!name.empty() && name.front() == ' ') name.erase(0, 1);
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    const char* fixed = std::getenv("SOURCE_DATE_EPOCH");
    char* end = nullptr;
    const long long e = fixed ? std::strtoll(fixed, &end, 10) : 0;
    // SOURCE_DATE_EPOCH counts only when its whole value is a number; the date is then in UTC,
    // otherwise in local time.
    if (fixed && end != fixed && *end == '\0') {
        t = static_cast<std::time_t>(e);
        gmtime_r(&t, &tm);
    } else {
        localtime_r(&t, &tm);
    }
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M", &tm);
    return name.empty() ? std::string(date) : name + "  " + date;
}

void hardcopy_stamp(std::string_view problem) { plotter().stamp = stamp_text(problem); }

} // namespace gks
