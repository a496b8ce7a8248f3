// The programs' hard copy: installs the type-7550 driver once, before the
// first workstation of that type is opened, and tells it what the program
// knows of the picture.
#pragma once

#include <string>
#include <string_view>

namespace gks {

void install_hardcopy();
// The user asked for colours (or not): without a configuration file the
// next hard copies are colour PostScript when they were asked for.
void hardcopy_colours(bool wanted);
// The problem's name, stamped with the date in a corner of every hard copy
// from now on.  The date is today's, or that of SOURCE_DATE_EPOCH (seconds
// since 1970, UTC) when the environment sets it, so that a test or a
// rebuilt report gets the same file.
void hardcopy_stamp(std::string_view problem);
// The stamp line for a problem name (the name without characters that
// PostScript or a plotter label would take as commands).
std::string stamp_text(std::string_view problem);

} // namespace gks
