// libFuzzer harness of the post-processor's loading: the reading of the
// problem with every stored case (learq), the second-order mesh of
// second-order results, the re-reading of each case (posit) and the curve
// files of kind 50 -- the program's own code, on files held in memory.
// The input is the problem file, optionally followed by the two curve files,
// each after a line "@@curves@@".  Whatever the bytes, loading must end
// normally or with a reported fault (a file fault or a stop with its
// message): never a crash, an undefined operation or a hang.
#include "common/console.hpp"
#include "common/textfile.hpp"
#include "menu/menu.hpp"
#include "post/nmpost.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// The point searches' indexes (fields.cpp, which also needs the screen) and
// the window's pointer display (the menu layer) are no part of loading: the
// loader tells them of a new mesh and of the drawing units, here no one.
void post::mesh_changed() {}
void menu::pointer_units(float, bool) {}

namespace {

constexpr const char* separator = "\n@@curves@@\n";

std::vector<std::string> parts(const std::string& text)
{
    std::vector<std::string> v;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(separator, from);
        if (at == std::string::npos || v.size() == 2) {
            v.push_back(text.substr(from));
            return v;
        }
        v.push_back(text.substr(from, at - from));
        from = at + std::char_traits<char>::length(separator);
    }
}

void load(const std::vector<std::string>& files)
{
    post::Run r;
    post::learq_from(r, std::make_unique<std::istringstream>(files[0]), "fuzz.elf");
    post::second_order(r);
    // Every case, as the case question picks it (a few at most).
    for (int k = 1; k <= r.nbp && k <= 4 && r.nbp > 1; ++k) {
        r.nn = r.nnacu;
        post::posit(r, k);
        if (post::parm1.ior == 2) post::restab(r.nn, r.nns, r.ikind, r.iaxe, r.ncle);
    }
    if (r.ncle == 50) {
        std::istringstream c(files.size() > 1 ? files[1] : std::string()),
            t(files.size() > 2 ? files[2] : std::string());
        post::read_curves(r, c, "fuzzc.plt", t, "fuzzt.plt");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static std::ostringstream sink;
    static std::istringstream no_answers;
    no_answers.clear();
    no_answers.str({});
    sink.str({});
    common::console() = common::Console{&no_answers, &sink};
    const std::string text(reinterpret_cast<const char*>(data), size);
    const common::FileFaultRecovery recover;  // a fault is reported and thrown, not an exit
    const common::StopRecovery stops;          // so is a stop after a message
    try {
        load(parts(text));
    } catch (const common::FileFault&) {
    } catch (const common::Stopped&) {
    }
    post::units.problem.reset();
    return 0;
}
