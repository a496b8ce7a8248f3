// libFuzzer harness of the material library reader: every record of the
// electromagnetic library loaded as the solver and the post-processor load
// them, the type scan, and the thermal records, from the same bytes.  A
// damaged library must be reported naming the file, never crash, convert a
// value with undefined behaviour or stop the program by another road.
#include "common/console.hpp"
#include "common/textfile.hpp"
#include "files/matlib.hpp"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

const std::string& path()
{
    static const std::string p = "/tmp/numag_fuzz_matlib." + std::to_string(getpid()) + ".dat";
    return p;
}

// Runs f; false when it reported a fault.
template <class F>
bool guarded(F f)
{
    try {
        f();
        return true;
    } catch (const common::FileFault&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static std::ostringstream sink;
    common::console().out = &sink;
    sink.str({});
    {
        std::ofstream f(path(), std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const common::FileFaultRecovery recover;
    files::MatLib lib;
    if (!lib.open(path())) return 0;
    files::bmater_block bmater;
    files::tipoc_block tipoc;
    const files::LoadRules rules{1.2566370e-6f, 1.0e-14f, files::max_materials};
    // Record m is read through records 1..m: once one faults, so do all after it.
    for (int m = 1; m <= files::max_materials; ++m)
        if (!guarded([&] { files::load_material(lib, m, bmater, tipoc, rules); })) break;
    guarded([&] { lib.types(); });
    for (int m = 1; m <= 3; ++m) guarded([&] { lib.thermal_record(m); });
    return 0;
}
