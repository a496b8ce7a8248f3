// Storing the results in the problem file, after the problem data, in place
// of the results of an earlier run.
//
// The new file is written beside the old one and renamed over it.
#include "nmstat.hpp"

#include "codec/cdhex.hpp"
#include "common/console.hpp"
#include "common/numfmt.hpp"
#include "common/textfile.hpp"
#include "files/problem.hpp"
#include "files/replace.hpp"
#include "files/results.hpp"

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
    files::replace_file(name, [&](std::ostream& out) {
        out << head;
        if (!head.empty() && head.back() != '\n') out << "\r\n";
        codec::hinout(out);
        files::write_block260(out, numors, iaxe, ikind, nrtip);
        files::write_block280(out, numors, bband.ior);
        files::write_block300(out, numors, ncle);
        files::write_block340(out, numors, nno, nno, {values});
        files::write_end(out);
    });
}

} // namespace solver
