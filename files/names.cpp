/*
 * Turns a typed answer into the 20-character name buffer and a file name with an extension, and
 * keeps the last name in memo.dat; nomarq combines them, falling back on memo.dat for a blank
 * answer.
 */
#include "names.hpp"

#include "common/console.hpp"
#include "common/textfile.hpp"

#include <fstream>

namespace files {

std::string name_buffer(std::string_view typed)
{
    std::string b(typed.substr(0, name_length));
    b.resize(name_length, ' ');
    return b;
}

std::string elf_name(std::string_view name20) { return name_with_extension(name20, ".elf"); }

std::string name_with_extension(std::string_view name20, std::string_view ext4)
{
    std::string b = name_buffer(name20);
    int last = 0;
    // Scan positions 16 down to 1 for the last non-blank; the extension overwrites the four
    // positions after it. Example: "coil" gives last 4 and "coil.elf"; an all-blank buffer gives
    // the empty string.
    for (int k = 16; k >= 1; --k)
        if (b[static_cast<std::size_t>(k - 1)] != ' ') {
            last = k;
            break;
        }
    if (last > 0) b.replace(static_cast<std::size_t>(last), ext4.size(), ext4);
    return common::trimmed_right(b);
}

bool read_memo(std::string& name20, const std::string& dir)
{
    std::ifstream f(dir + "/" + memo_file, std::ios::binary);
    if (!f) return false;
    std::string line;
    // An empty memo.dat still returns true, with an all-blank name.
    common::get_line(f, line);
    name20 = name_buffer(line);
    return true;
}

bool write_memo(std::string_view name20, const std::string& dir)
{
    std::ofstream f(dir + "/" + memo_file, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    common::put_line(f, name_buffer(name20));
    return static_cast<bool>(f.flush());
}

ProblemName nomarq(bool with_extension)
{
    for (;;) {
        common::say();
        common::prompt(" File Name ?");
        std::string namfu = name_buffer(common::read_line());
        bool from_memo = false;
        if (common::trimmed_right(namfu).empty()) {
            // A memo.dat that holds a blank name is returned as it stands.
            if (!read_memo(namfu)) continue;  // no memo.dat: ask again
            from_memo = true;
        }
        ProblemName n{namfu, elf_name(namfu)};
        if (from_memo) {
            common::say();
            common::say(" File " + (with_extension ? name_buffer(n.namfu) : namfu));
        }
        return n;
    }
}

} // namespace files
