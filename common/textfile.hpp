// Text files of the suite: lines written end in CR LF; lines read may end in
// CR LF or LF alone.
#pragma once

#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>

namespace common {

// Writes text followed by CR LF.
void put_line(std::ostream& os, std::string_view text);
// Reads one line without its line end; false at end of file.
bool get_line(std::istream& is, std::string& line);

// Text without its trailing blanks (a file name from a blank-padded buffer).
std::string trimmed_right(std::string_view text);

// A field of a CSV line: as it is, or quoted (quotes doubled) when it holds
// a comma, a quote or a line end.
std::string csv_field(const std::string& s);

// Reports a file that cannot be opened, read or written, naming it, and ends
// the program (status stop_status) -- or, while a FileFaultRecovery lives,
// throws FileFault after the report so that the caller can go on.
[[noreturn]] void file_fault(std::string_view name, std::string_view what);

struct FileFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// While one lives, a file fault is reported and thrown instead of ending the
// program: a dialogue whose work is not saved yet catches it and returns to
// its menu.
class FileFaultRecovery {
public:
    FileFaultRecovery();
    ~FileFaultRecovery();
    FileFaultRecovery(const FileFaultRecovery&) = delete;
    FileFaultRecovery& operator=(const FileFaultRecovery&) = delete;
};

// The files a run reads (its problem file, libraries, curve files): a
// file the run writes must never be one of them.  They are compared as
// files -- the same device and inode -- so that a link, "./name" or another
// spelling of the same file is recognised.
// Records the file `path` names (nothing when it does not exist).
void mark_input(const std::string& path);
// The name an input was marked with when `path` names that same file, or
// an empty string (also when `path` names no existing file).
std::string input_named_by(const std::string& path);
// Forgets every input (a new run in the same process).
void forget_inputs();
// The line that refuses an output name naming an input.
std::string input_refusal(const std::string& name, const std::string& input);

} // namespace common
