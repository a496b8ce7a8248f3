// libFuzzer harness of the problem-file reader: the scan of the solver and
// the generator (problem data only) and the post-processor's scan through
// the result blocks, on the same bytes.  Whatever the bytes, reading must end
// normally or with a reported file fault: never a crash, an undefined
// operation, a hang or a stop by another road.
#include "codec/cdhex.hpp"
#include "common/console.hpp"
#include "common/table.hpp"
#include "common/textfile.hpp"
#include "files/problem.hpp"
#include "files/results.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* fname = "fuzz.elf";

void solver_scan(const std::string& text)
{
    std::istringstream is(text);
    files::ProblemData p;
    files::read_problem(is, fname, p);
}

// The blocks the post-processor reads, with the counts it takes.
void post_scan(const std::string& text)
{
    std::istringstream is(text);
    codec::hinin(is);
    files::ProblemData p;
    files::ProblemReading reading;
    files::CaseData c;
    files::BlockHeader h;
    bool checked = false;
    std::vector<float> list;
    int iaxe = 0, ikind = 0, nrtip = 0;
    while (files::next_block(is, fname, h, files::ScanMode::through_results) == files::ScanResult::block) {
        if (h.code >= 260 && !checked) {
            files::finish_problem(fname, p, reading);
            checked = true;
        }
        switch (h.code) {
        case 260: files::read_block260(fname, iaxe, ikind, nrtip); break;
        case 270: files::read_block270(fname); break;
        case 280: files::read_block280(fname); break;
        case 300: files::read_block300(fname); break;
        case 310: files::read_block310(fname, c); break;
        case 320: files::read_block320(fname, c); break;
        case 330: files::read_block330(fname, c); break;
        case 340: {
            const int n = h.count > 0 ? std::min(h.count, 524287) : p.nno;
            list.assign(static_cast<std::size_t>(n), 0.0f);
            files::read_block340_list(fname, list.data(), n);
            break;
        }
        case 350: {
            common::Mat2<int> no;
            const int n = std::clamp(h.count, 0, 524287);
            no.resize(n, 5);
            files::read_block350(fname, n, no);
            break;
        }
        case 360: {
            common::Vec1<float> x, y;
            const int n = std::clamp(h.count, 0, 524287);
            x.resize(n);
            y.resize(n);
            files::read_block360(fname, n, x, y);
            break;
        }
        default:
            if (h.code < 260) files::read_problem_block(fname, h, p, reading);
            break;
        }
    }
    if (!checked) files::finish_problem(fname, p, reading);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static std::ostringstream sink;
    common::console().out = &sink;
    sink.str({});
    const std::string text(reinterpret_cast<const char*>(data), size);
    const common::FileFaultRecovery recover;  // a fault is reported and thrown, not an exit
    try {
        solver_scan(text);
    } catch (const common::FileFault&) {
    }
    try {
        post_scan(text);
    } catch (const common::FileFault&) {
    }
    return 0;
}
