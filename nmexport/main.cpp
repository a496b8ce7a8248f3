// nmexport NAME [--electric|--magnetic] [--no-msh]: the solved problem
// NAME.elf becomes NAME.vtu (NAME_001.vtu ... and NAME.pvd for several
// cases) and NAME.msh, in the working directory.
#include "nmexport.hpp"

#include "common/console.hpp"
#include "common/textfile.hpp"
#include "files/names.hpp"
#include "files/problem.hpp"
#include "files/replace.hpp"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

const char* usage = "usage: nmexport NAME [--electric|--magnetic] [--no-msh]\n";

// Exits at once with common::stop_status, a status kept apart from the 2 returned for bad
// arguments, so a caller of refuse needs nothing after it.
[[noreturn]] void refuse(const std::string& why)
{
    std::cerr << "nmexport: " << why << "\n";
    std::exit(common::stop_status);
}

struct Collected {
    std::vector<nmexport::Snapshot> steps;
};

// The callback handed to export_cases: `data` must point to a Collected, and each snapshot is
// copied into `steps` in the order the cases arrive.
void keep(const nmexport::Snapshot& s, void* data) { static_cast<Collected*>(data)->steps.push_back(s); }

// Meshes count as the same only when coordinates and connectivity compare exactly equal; material,
// region and the arrays are not compared.
bool same_mesh(const nmexport::Snapshot& a, const nmexport::Snapshot& b)
{
    return a.px == b.px && a.py == b.py && a.cells == b.cells;
}

// Case 7 with ".vtu" gives base_007.vtu; numbers of four digits or more simply take more digits,
// as base_1234.vtu.
std::string numbered(const std::string& base, int k, const char* ext)
{
    char b[16];
    std::snprintf(b, sizeof b, "_%03d", k);
    return base + b + ext;
}

void write(const std::string& file, const std::string& text)
{
    files::replace_file(file, [&](std::ostream& f) { f << text; });
    std::cout << " Written " << file << "\n";
}

} // namespace

int main(int argc, char** argv)
{
    std::string name;
    nmexport::Options o;
    bool msh = true;
    // Options may come in any order and the last of --electric or --magnetic wins; an empty
    // argument, an unknown dash option or a second name prints the usage and returns 2.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--electric") o.electric_or_magnetic = 'E';
        else if (a == "--magnetic") o.electric_or_magnetic = 'M';
        else if (a == "--no-msh") msh = false;
        else if (a.empty() || a[0] == '-' || !name.empty()) {
            std::cerr << usage;
            return 2;
        } else name = a;
    }
    // A trailing ".elf" is dropped, so "motor.elf" and "motor" name the same problem; a bare
    // ".elf" is too short to be cut and stays as the name.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".elf") == 0) name.erase(name.size() - 4);
    if (name.empty()) {
        std::cerr << usage;
        return 2;
    }
    const std::string name20 = files::name_buffer(name);
    const std::string elf = files::elf_name(name20);
    // The output files are named from the problem file's name without its last four characters.
    const std::string base = elf.substr(0, elf.size() - 4);

    // What can be told before the post-processor starts: a file that is
    // not a problem, one without results or without a scale.
    const std::string why = files::unsolved_reason(elf);
    if (!why.empty()) refuse(why);

    // export_cases calls keep once per case it delivers, so an empty list means no case came
    // through.
    Collected c;
    nmexport::export_cases(name20, o, keep, &c);
    if (c.steps.empty()) refuse(elf + " holds no complete result case");

    if (c.steps.size() == 1) {
        write(base + ".vtu", nmexport::vtu_text(c.steps[0]));
    } else {
        std::vector<std::string> names;
        std::vector<double> times;
        for (const auto& s : c.steps) {
            names.push_back(numbered(base, s.number, ".vtu"));
            // A case at time zero takes its case number as its time step, so cases 1, 2 and 3 all
            // at time 0 become steps 1, 2 and 3 rather than three equal steps.
            times.push_back(c.steps.size() > 1 && s.time == 0.0 ? s.number : s.time);
            write(names.back(), nmexport::vtu_text(s));
        }
        write(base + ".pvd", nmexport::pvd_text(names, times));
    }
    if (msh) {
        // One .msh holds every case as a time step only when every snapshot's mesh equals the
        // first; otherwise each case gets its own numbered .msh with a single step.
        bool one = true;
        for (const auto& s : c.steps) one = one && same_mesh(s, c.steps[0]);
        if (one) write(base + ".msh", nmexport::msh_text(c.steps));
        else
            for (const auto& s : c.steps) write(numbered(base, s.number, ".msh"), nmexport::msh_text({s}));
    }
    return 0;
}
