// Text files of the suite: lines written end in CR LF; lines read may end in
// CR LF or LF alone.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace common {

// Writes text followed by CR LF.
void put_line(std::ostream& os, std::string_view text);
// Reads one line without its line end; false at end of file.
bool get_line(std::istream& is, std::string& line);

// Text without its trailing blanks (a file name from a blank-padded buffer).
std::string trimmed_right(std::string_view text);

// Reports a file that cannot be opened, read or written, naming it, and ends
// the program (status stop_status).
[[noreturn]] void file_fault(std::string_view name, std::string_view what);

} // namespace common
