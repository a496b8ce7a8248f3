// The words every program of the suite starts and ends with.
#pragma once

#include <string_view>

namespace common {

// The banner (cap): the suite's title lines, six blank lines, the program's
// own line and a blank line.
void cap(std::string_view program_line);
// The suite summary (nmmemo) printed before a program ends.
void nmmemo();

} // namespace common
