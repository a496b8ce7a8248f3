// The configuration file "gks.ini" shared by the screen and the hard copy:
// where it is looked for and how its lines are prepared before either
// workstation reads its own line from them.
#pragma once

#include <fstream>
#include <string>
#include <string_view>

namespace gks::gksini {

// Opens "gks.ini" in the working directory, else in the folder named by the
// environment variable SULIB.  False when neither exists.
bool open(std::ifstream& f);

// A line as the workstations read it: its first 80 characters, carriage
// returns and tabs made blanks, converted to upper case.
std::string prepared(std::string_view raw);
// A prepared line beginning with "*" is a comment.
inline bool comment(std::string_view line) { return !line.empty() && line[0] == '*'; }

// The value after a key found anywhere in the line, up to the next blank;
// empty when the key is absent.
std::string value_after(std::string_view line, std::string_view key);

// An integer field: blanks around it, an optional sign, digits.  False when
// it cannot be read; an all-blank field reads as 0.
bool int_field(std::string_view s, int& v);

} // namespace gks::gksini
