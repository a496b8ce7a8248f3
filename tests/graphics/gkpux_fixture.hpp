// Helpers of the hard copy's tests: a scratch working directory without
// SULIB, the kernel open with the hard-copy driver installed, the console
// answered from a string, and a small picture drawn through the kernel.
#pragma once

#include "gkeux_fixture.hpp"

#include "graphics/gkn.hpp"
#include "graphics/gkpux.hpp"

#include "common/console.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace gks_test {

class Hardcopy : public ::testing::Test {
protected:
    static constexpr int unit = 97;
    static constexpr int wkid = 2;

    ScratchDir dir{"gkpux"};
    Env env{{{"SULIB", std::nullopt}}};
    std::unique_ptr<gks::Gkpux> drv = std::make_unique<gks::Gkpux>();
    std::istringstream in;
    std::ostringstream out, err;
    common::Console saved = common::console();

    void SetUp() override;
    void TearDown() override;

    gks::Gkpux& plt() { return *drv; }
    // A fresh driver, as in a new run of a program (no HP line remembered).
    void new_run();
    // The console answers of the test.
    void answer(const std::string& text);
    // Opens and activates the hard copy (false when gopwk failed).
    bool start();
    // Updates, deactivates and closes it.
    void finish();
    // The contents of a file of the scratch directory.
    std::string file(const std::string& name) const;
    // The lines of a file, without their CR LF.
    std::vector<std::string> lines(const std::string& name) const;
};

// The picture of the hard-copy tests on the active workstation: frame,
// pens, a dashed line, a wide line, a solid triangle, a dot, a clipped line,
// text in a printer font and in the stroke font, and held end records.
void draw_plot_picture();

// Lines of CR LF text.
std::vector<std::string> split_lines(const std::string& text);

} // namespace gks_test
