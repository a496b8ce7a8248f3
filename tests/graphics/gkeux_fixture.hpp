// Helpers of the screen workstation's tests: a scratch working directory
// (with or without a gks.ini), environment variables set for one test, and
// a picture drawn through the kernel on whichever back end is installed.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace gks_test {

// A fresh directory made the working directory while the object lives.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& name);
    ~ScratchDir();
    const std::filesystem::path& path() const { return dir_; }
    // Writes a file in the directory.
    void write(const std::string& name, const std::string& text) const;

private:
    std::filesystem::path dir_, old_;
};

// Environment variables set (or unset with nullopt) while the object lives.
class Env {
public:
    Env(std::map<std::string, std::optional<std::string>> vars);
    ~Env();

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

// The kernel picture of the screen tests, on the open and active
// workstation 1: frame, colours, line types, device fills, a disc of 31
// points filled by lines, and text in window fonts and the stroke font.
void draw_screen_picture();

} // namespace gks_test
