// Replacing a file the programs rewrite (the problem file): the new text is
// written beside the old file, made durable and renamed over it, so that a
// failure, a full disk or a kill never leaves a half-written file behind.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

namespace files {

// Writes `name` anew through `write`.  A symbolic link is followed: its
// target is the file replaced and the link stays.  The new text goes into
// target + ".new" (a leftover of a killed run is replaced; a kill by a signal
// that can be caught removes it), takes the old file's permissions, is
// flushed to the disk and renamed over the target.  A read-only file is
// refused.  Any failure removes the new file, leaves the old one as it was,
// and is reported naming the file (the program ends).
void replace_file(const std::string& name, const std::function<void(std::ostream&)>& write);

// The file a name stands for: itself, or the end of its chain of symbolic
// links (which need not exist yet).
std::string link_target(const std::string& name);

} // namespace files
