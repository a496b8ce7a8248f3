// Problem names: the 20-character name typed (without extension), the file
// name made from it, and "memo.dat", the last problem name saved.
#pragma once

#include <string>
#include <string_view>

namespace files {

constexpr int name_length = 20;

// The 20-character name buffer of a typed answer: cut or blank-padded.
std::string name_buffer(std::string_view typed);
// The problem file name: ".elf" written into the four positions after the
// last non-blank among positions 1..16 of the buffer (nothing added when
// they are all blank); trailing blanks are not part of the file name.
std::string elf_name(std::string_view name20);
// The same with another four-character extension (".pre" for drawing files).
std::string name_with_extension(std::string_view name20, std::string_view ext4);

// "memo.dat" holds the last problem name saved, as one 20-character line.
constexpr const char* memo_file = "memo.dat";
// Reads the name from the first line of memo.dat; false if it cannot be opened.
bool read_memo(std::string& name20, const std::string& dir = ".");
// Rewrites memo.dat with the name.  False if it cannot be written.
bool write_memo(std::string_view name20, const std::string& dir = ".");

// The name prompt of the solver and the post-processor: " File Name ?"
// until a name is typed, or an empty answer finds memo.dat (echoed as
// " File " and the name, with its ".elf" when with_extension).
struct ProblemName {
    std::string nome;    // the 20-character name as typed or read
    std::string namfu;   // the file name, with ".elf"
};
ProblemName nomarq(bool with_extension);

} // namespace files
