// The kernel's error report and the error file units.
#include "graphics/gkn_internal.hpp"

#include "common/numfmt.hpp"

#include <iostream>
#include <map>

namespace gks {

namespace {
std::map<int, std::ostream*>& units()
{
    static std::map<int, std::ostream*> u;
    return u;
}
} // namespace

void attach_unit(int unit, std::ostream* os)
{
    if (os)
        units()[unit] = os;
    else
        units().erase(unit);
}

std::ostream& unit_stream(int unit)
{
    auto it = units().find(unit);
    if (it != units().end()) return *it->second;
    return unit == 6 ? std::cout : std::cerr;
}

// A blank line, the error and function numbers in 4 columns each, a blank line.
void gerhnd(int errnr, int fctid, int errfil)
{
    std::ostream& os = unit_stream(errfil);
    os << '\n'
       << "  erreur : " << common::fmt_i(errnr, 4) << " dans subroutine : " << common::fmt_i(fctid, 4) << '\n'
       << '\n';
    os.flush();
}

namespace detail {

void report(int errnr, int fctid) { gerhnd(errnr, fctid, gkerst.errfil); }

bool kernel_open(int fctid)
{
    if (gkopst.opst >= 1) return true;
    report(8, fctid);
    return false;
}

bool drawing_ok(int fctid)
{
    if (!kernel_open(fctid)) return false;
    if (gkopst.opst == 3) return true;
    report(5, fctid);
    return false;
}

} // namespace detail
} // namespace gks
