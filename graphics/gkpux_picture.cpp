// What every hard copy carries besides the drawing -- a line naming the
// problem and the date in its lower right corner -- and the PDF and PNG
// pictures, made by ghostscript from the PostScript the driver writes.
#include "graphics/gkpux.hpp"

#include "common/console.hpp"
#include "common/numfmt.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace gks {

using namespace gkpux;

void Gkpux::put_stamp()
{
    if (stamp.empty() || !is_open_) return;
    if (cfg_.hp()) {
        // The plotter's own lettering, characters 1.5 mm wide (90 plotter
        // units a character with the spacing), ending 1 mm inside the area.
        const int len = static_cast<int>(stamp.size());
        const int x = std::max(cfg_.p1x, cfg_.p1x + cfg_.ex - 90 * len - 40), y = cfg_.p1y + 40;
        wr_.put("SP1;", true);
        wr_.put("PU" + common::fmt_i(x, 6) + common::fmt_i(y, 6) + ";", true);
        wr_.put("SI 0.150 0.200;", true);
        wr_.put("LB" + stamp + "\x03", true);
        ci_ = 1;
        return;
    }
    constexpr float k = 0.0708661f;   // points per plotter unit
    if (stroke_due_) {
        wr_.put("S", true);
        stroke_due_ = false;
    }
    const float x = static_cast<float>(cfg_.p1x + cfg_.ex) * k - 3.0f, y = static_cast<float>(cfg_.p1y) * k + 3.0f;
    wr_.put("0.000 0.000 0.000 c /Helvetica findfont 7 scalefont setfont", true);
    wr_.put("newpath " + common::fmt_f(x, 5, 1) + " " + common::fmt_f(y, 5, 1) + " m (" + stamp +
                ") dup stringwidth pop neg 0 rmoveto show",
            true);
    ci_ = -1;
    font_text_ = "interne";
}

void Gkpux::convert_picture()
{
    const std::string eps = picture_ + ".eps";
    const bool to_pdf = cfg_.model == pdf;
    std::vector<std::string> args = {"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop"};
    if (to_pdf) {
        args.push_back("-sDEVICE=pdfwrite");
    } else {
        for (const char* a : {"-sDEVICE=png16m", "-r150", "-dTextAlphaBits=4", "-dGraphicsAlphaBits=4"})
            args.push_back(a);
    }
    args.push_back("-sOutputFile=" + picture_);
    args.push_back(eps);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawnp(&pid, "gs", nullptr, nullptr, argv.data(), environ) == 0) {
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (status == 0) {
        std::remove(eps.c_str());
    } else {
        common::say(" ghostscript (gs) n'a pas ecrit " + picture_ + " : le dessin reste dans " + eps);
    }
    picture_.clear();
}

} // namespace gks
