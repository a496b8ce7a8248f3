// Replacing a file the programs rewrite (the problem file): the new text is
// written beside the old file and renamed over it, so that a failure or a
// full disk never leaves a half-written file behind.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

namespace files {

// Writes `name` anew through `write`: into name + ".new", which takes the old
// file's permissions and is then renamed over it.  Any failure removes the
// new file, leaves the old one as it was, and is reported naming the file
// (the program ends).
void replace_file(const std::string& name, const std::function<void(std::ostream&)>& write);

} // namespace files
