#include "textfile.hpp"

#include "console.hpp"

#include <istream>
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

} // namespace common
