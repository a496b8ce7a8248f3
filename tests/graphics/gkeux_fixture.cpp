/*
 * Implements the screen tests' helpers. ScratchDir makes a fresh directory and is the working
 * directory for its lifetime. Env sets or unsets environment variables and restores their earlier
 * values when destroyed. draw_screen_picture drives the gks kernel through one picture and needs
 * workstation 1 open and active.
 */
#include "gkeux_fixture.hpp"

#include "graphics/gkn.hpp"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <vector>

#include <unistd.h>

namespace gks_test {

namespace fs = std::filesystem;

ScratchDir::ScratchDir(const std::string& name)
    : dir_(fs::temp_directory_path() / ("numag_" + name + "_" + std::to_string(::getpid()))), old_(fs::current_path())
{
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
}

ScratchDir::~ScratchDir()
{
    // Changes back before removing, so the process is not left in a deleted directory.
    fs::current_path(old_);
    fs::remove_all(dir_);
}

void ScratchDir::write(const std::string& name, const std::string& text) const
{
    std::ofstream(dir_ / name) << text;
}

Env::Env(std::map<std::string, std::optional<std::string>> vars)
{
    for (auto& [k, v] : vars) {
        const char* old = std::getenv(k.c_str());
        // Records whether the variable existed, so the destructor unsets a variable that was unset
        // rather than setting it empty.
        saved_[k] = old ? std::optional<std::string>(old) : std::nullopt;
        if (v)
            ::setenv(k.c_str(), v->c_str(), 1);
        else
            ::unsetenv(k.c_str());
    }
}

Env::~Env()
{
    for (auto& [k, v] : saved_) {
        if (v)
            ::setenv(k.c_str(), v->c_str(), 1);
        else
            ::unsetenv(k.c_str());
    }
}

void draw_screen_picture()
{
    using namespace gks;
    echuni(1, 0.0f, 100.0f, 0.0f, 70.0f);
    // The frame is drawn one unit inside the 0–100 by 0–70 range given to echuni.
    const float fx[5] = {1.0f, 99.0f, 99.0f, 1.0f, 1.0f}, fy[5] = {1.0f, 1.0f, 69.0f, 69.0f, 1.0f};
    gsplci(6);
    gpl(5, fx, fy);
    // A fan of lines in the first 16 colours.
    for (int c = 1; c <= 16; ++c) {
        // Line c ends at x = 5 + 2.5c: 7.5 for colour 1 and 45 for colour 16.
        const float x[2] = {5.0f, 5.0f + 2.5f * static_cast<float>(c)}, y[2] = {5.0f, 30.0f};
        gsplci(c);
        gpl(2, x, y);
    }
    // Line types.
    gsplci(13);
    for (int lt = 1; lt <= 4; ++lt) {
        const float y = 36.0f + 3.0f * static_cast<float>(lt);
        const float x[2] = {5.0f, 45.0f}, yy[2] = {y, y};
        gsln(lt);
        gpl(2, x, yy);
    }
    // Restores line type 1 so the fills and text that follow are not drawn with line type 4.
    gsln(1);
    // Device fills: a rectangle and a triangle; a disc of 31 points by lines.
    gsfais(1);
    gsfaci(3);
    const float rx[4] = {55.0f, 70.0f, 70.0f, 55.0f}, ry[4] = {5.0f, 5.0f, 20.0f, 20.0f};
    gfa(4, rx, ry);
    gsfaci(15);
    const float tx[3] = {75.0f, 95.0f, 85.0f}, ty[3] = {5.0f, 5.0f, 22.0f};
    gfa(3, tx, ty);
    std::vector<float> cx, cy;
    for (int i = 0; i < 31; ++i) {
        // 31 evenly spaced angles; the last is 2π·30/31, so the first point is not repeated.
        const float a = 2.0f * 3.1415925f * static_cast<float>(i) / 31.0f;
        cx.push_back(75.0f + 8.0f * std::cos(a));
        cy.push_back(38.0f + 8.0f * std::sin(a));
    }
    gsfaci(45);
    gfa(31, cx.data(), cy.data());
    // Text: window fonts, and the stroke font.
    gstxci(14);
    gschh(2.0f);
    gstxfp(104, 0);
    gtx(5.0f, 60.0f, "Arial 104");
    gstxfp(305, 0);
    gtx(40.0f, 60.0f, "Times bold");
    gstxfp(206, 0);
    gtx(70.0f, 60.0f, "Courier it.");
    gstxfp(1, 0);
    gtx(5.0f, 52.0f, "Stroke font");
    // Updates workstation 1 so that the picture is output.
    guwk(1, 0);
}

} // namespace gks_test
