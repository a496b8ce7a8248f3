/*
 * Writes and reads the suite's text lines (CR LF out, an optional CR stripped in), reports file
 * faults, and keeps a run-wide list of input files identified by device and inode. file_fault
 * prints its report and then stops, or, while a FileFaultRecovery lives, throws FileFault. An
 * input must be recorded with mark_input before input_named_by can match an output name against
 * it.
 */
#include "textfile.hpp"

#include "console.hpp"

#include <sys/stat.h>

#include <istream>
#include <vector>
#include <ostream>

namespace common {

void put_line(std::ostream& os, std::string_view text)
{
    os << text << "\r\n";
}

bool get_line(std::istream& is, std::string& line)
{
    if (!std::getline(is, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

std::string trimmed_right(std::string_view text)
{
    // A line of blanks only gives an empty string; tabs are not trimmed.
    std::size_t e = text.find_last_not_of(' ');
    return e == std::string_view::npos ? std::string() : std::string(text.substr(0, e + 1));
}

namespace {
int recovering = 0;
}

FileFaultRecovery::FileFaultRecovery() { ++recovering; }
FileFaultRecovery::~FileFaultRecovery() { --recovering; }

void file_fault(std::string_view name, std::string_view what)
{
    const std::string report = std::string(" Error: file ") + std::string(name) + ": " + std::string(what);
    say();
    say(report);
    if (recovering > 0) throw FileFault(report);
    stop(stop_status);
}

namespace {

struct Input {
    dev_t dev;
    ino_t ino;
    std::string name;
};
std::vector<Input>& inputs()
{
    static std::vector<Input> v;
    return v;
}

} // namespace

void mark_input(const std::string& path)
{
    struct stat st;
    // A path stat cannot reach is skipped; the same file marked twice is kept twice, and
    // input_named_by returns the first name.
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return;
    inputs().push_back(Input{st.st_dev, st.st_ino, path});
}

std::string input_named_by(const std::string& path)
{
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return {};
    for (const Input& i : inputs())
        if (i.dev == st.st_dev && i.ino == st.st_ino) return i.name;
    return {};
}

void forget_inputs() { inputs().clear(); }

std::string input_refusal(const std::string& name, const std::string& input)
{
    return " The File " + name + " is Read by this Run (" + input + "): Give Another Name";
}

std::string csv_field(const std::string& s)
{
    // Only comma, quote and LF cause quoting; a CR alone leaves the field bare.
    if (s.find_first_of(",\"\n") == std::string::npos) return s;
    std::string q = "\"";
    for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

} // namespace common
