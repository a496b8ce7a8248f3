#include "replace.hpp"

#include "common/textfile.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace files {

void replace_file(const std::string& name, const std::function<void(std::ostream&)>& write)
{
    const std::string tmp = name + ".new";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) common::file_fault(name, "cannot be written: its new copy " + tmp + " cannot be created");
        write(out);
        out.flush();
        if (!out) {
            out.close();
            std::remove(tmp.c_str());
            common::file_fault(tmp, "could not be written (disk full?); " + name + " is unchanged");
        }
    }
    std::error_code ec;
    const auto perms = std::filesystem::status(name, ec).permissions();
    if (!ec) std::filesystem::permissions(tmp, perms, ec);
    if (std::rename(tmp.c_str(), name.c_str()) != 0) {
        std::remove(tmp.c_str());
        common::file_fault(name, "could not be replaced by the new file; it is unchanged");
    }
}

} // namespace files
