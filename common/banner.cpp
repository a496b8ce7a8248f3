/*
 * Prints the suite banner and closing summary only through say and blank_lines, so a redirected
 * console captures them too.
 */
#include "banner.hpp"

#include "console.hpp"

#include <string>

namespace common {

void cap(std::string_view program_line)
{
    say("NUMAG 6 - Finite Element Calculation of Electromagnetic Fields");
    say(" N U M A G ");
    blank_lines(6);
    say(std::string(program_line));
    say();
}

void nmmemo()
{
    say();
    say(" NUMAG 6 - nmgrid (mesh), nmstat (solution), nmpost (fields and results)");
}

} // namespace common
