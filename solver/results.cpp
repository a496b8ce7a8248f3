// Storing the results in the problem file, after the problem data, in place
// of the results of an earlier run.
//
// The new file is written beside the old one and renamed over it, so that a
// failure or a full disk never leaves a truncated problem file behind.
#include "nmstat.hpp"

#include "codec/cdhex.hpp"
#include "common/console.hpp"
#include "common/numfmt.hpp"
#include "common/textfile.hpp"
#include "files/problem.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace solver {

namespace {

// The bytes of the problem data (everything before the old results).
bool read_problem_part(const std::string& name, std::streamoff upto, std::string& text)
{
    std::ifstream f(name, std::ios::binary);
    if (!f) return false;
    text.assign(static_cast<std::size_t>(upto), '\0');
    f.read(text.data(), upto);
    return f.gcount() == upto;
}

} // namespace

void impres(int ncle, int nno, int iaxe, int ikind, int nrtip, const Run& r)
{
    const int numors = ++result.numors;
    const float* values = result.vv.data();
    if (ikind == 1) {
        for (int i = 1; i <= nno; ++i) {
            const float y = bdados.ycor(i);
            result.vdr(i) = (bband.ior == 2 && iaxe == 1 && y > 1e-6f) ? result.vv(i) / y : result.vv(i);
        }
        values = result.vdr.data();
    }
    float vvmax = -1e20f, vvmin = 1e20f;
    for (int i = 0; i < nno; ++i) {
        vvmax = std::max(vvmax, values[i]);
        vvmin = std::min(vvmin, values[i]);
    }
    common::blank_lines(3);
    common::say(" Min Pot=" + common::fmt_e(vvmin, 10, 4));
    common::say(" Max Pot=" + common::fmt_e(vvmax, 10, 4));
    common::say();
    common::say(" Storing Results");

    const std::string& name = fichsd.namfu;
    std::string head;
    if (!read_problem_part(name, r.results_at, head))
        common::file_fault(name, "could not be read again to store the results");
    const std::string tmp = name + ".new";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) common::file_fault(tmp, "cannot be created to store the results");
        out << head;
        if (!head.empty() && head.back() != '\n') out << "\r\n";
        codec::hinout(out);
        files::write_header(out, 260, 1, numors);
        codec::afhi1(iaxe);
        codec::afhi1(ikind);
        codec::afhi1(nrtip);
        files::write_header(out, 280, 1, numors);
        codec::afhi1(bband.ior);
        files::write_header(out, 300, 1, numors);
        codec::afhi1(ncle);
        files::write_header(out, 340, nno, numors);
        codec::afhrt(values, nno);
        files::write_header(out, 999, 0, 0);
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
        common::file_fault(name, "could not be replaced by the file with the results; it is unchanged");
    }
}

} // namespace solver
