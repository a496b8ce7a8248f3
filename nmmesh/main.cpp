// nmmesh MODEL [NAME] [--scale F] [-setnumber PARAM VALUE]...: a Gmsh model
// (.geo) or mesh (.msh) becomes the problem file NAME.elf.
#include "nmmesh.hpp"

#include "common/console.hpp"
#include "common/numfmt.hpp"
#include "files/names.hpp"
#include "files/replace.hpp"

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>

namespace {

const char* usage =
    "usage: nmmesh MODEL.geo|MODEL.msh [NAME] [--scale UNITS_PER_METRE] [--polar] [-setnumber PARAM VALUE]...\n";

// Flushes standard output first, so that the lines already said appear before the message on
// standard error, then exits with common::stop_status; the caller never continues after it.
[[noreturn]] void refuse(const std::string& why)
{
    std::cout.flush();
    std::cerr << "nmmesh: " << why << "\n";
    std::exit(common::stop_status);
}

// True only when strtof uses up the whole text and gives a finite value: "2.5" gives 2.5 and true,
// "2.5cm" stops at 'c' and is false, "inf" and "nan" fail isfinite, and "" is false even though
// strtof yields 0.
bool number(const std::string& s, float& v)
{
    char* end = nullptr;
    v = std::strtof(s.c_str(), &end);
    return !s.empty() && *end == '\0' && std::isfinite(v);
}

} // namespace

int main(int argc, char** argv)
{
    std::string model, name;
    std::vector<std::string> gmsh_args;
    float fatul = 0.0f;
    bool scale_given = false;
    bool polar = false;   // the solver's second-order numbering goes by rings about the origin
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // A "--scale" with no value after it, or a -setnumber/-setstring lacking its two values,
        // falls through to the '-' branch below and ends as a usage error with status 2.
        if (a == "--scale" && i + 1 < argc) {
            // Written as !(fatul > 0) so that 0 and negative scales are refused.
            if (!number(argv[++i], fatul) || !(fatul > 0.0f)) refuse("the scale must be a number above 0");
            scale_given = true;
        } else if (a == "--polar") {
            polar = true;
        } else if ((a == "-setnumber" || a == "-setstring") && i + 2 < argc) {
            // The option and its two values go to read_gmsh unchanged and in command-line order.
            gmsh_args.insert(gmsh_args.end(), {a, argv[i + 1], argv[i + 2]});
            i += 2;
        } else if (!a.empty() && a[0] == '-') {
            std::cerr << usage;
            return 2;
        } else if (model.empty()) {
            model = a;
        } else if (name.empty()) {
            name = a;
        } else {
            std::cerr << usage;
            return 2;
        }
    }
    if (model.empty()) {
        std::cerr << usage;
        return 2;
    }
    if (name.empty()) {
        // The default name is the model's file name after the last '/', cut at its first '.':
        // "geo/motor.v2.geo" gives "motor".
        name = model.substr(model.find_last_of('/') == std::string::npos ? 0 : model.find_last_of('/') + 1);
        if (name.find('.') != std::string::npos) name.erase(name.find('.'));
    }
    const std::string name20 = files::name_buffer(name);
    const std::string elf = files::elf_name(name20);
    // A blank name stops the program before the model is read or meshed.
    if (elf.empty()) refuse("the problem name is blank");

    files::ProblemData p;
    try {
        // The scale given here is 1; p.fatul is replaced below once the counts are shown and the
        // scale is known. Only Refused is caught here.
        p = nmmesh::build_problem(nmmesh::read_gmsh(model, gmsh_args), 1.0f);
    } catch (const nmmesh::Refused& r) {
        refuse(r.what());
    }
    using common::fmt_i;
    common::say(" Model " + model);
    common::say("       Number of Elements=" + fmt_i(p.nel, 7));
    common::say("          Number of Nodes=" + fmt_i(p.nno, 7));
    common::say("        Number of Regions=" + fmt_i(p.nreg(), 7));
    common::say(" Number Imposed Pot.Lines=" + fmt_i(p.nfron(), 7));
    // The anti-periodic note is added only when nonper is 1.
    common::say(" Numb.(Anti)-Period Pairs=" + fmt_i(p.irep(), 7) + (p.nonper == 1 ? " (anti-periodic)" : ""));
    common::say("                Half Band=" + fmt_i(nmmesh::half_band(p), 7));
    // The prompt repeats until a value above 0 is given; it is skipped when --scale was used.
    if (!scale_given) {
        for (;;) {
            fatul = common::ask_real(" Scale Factor (Meter/Unit Used)=");
            if (fatul > 0.0f) break;
            common::say(" The Scale Factor must be above 0");
        }
    }
    p.fatul = fatul;
    if (polar) p.krep = 2;
    // The text is read back by the suite's own problem reader before the
    // file is written: what the solver and the post-processor will read.
    std::ostringstream text;
    files::write_problem(text, p);
    {
        std::istringstream back(text.str());
        // q is thrown away: only the reading matters, and it runs before replace_file, so an
        // existing problem file is still untouched at that point.
        files::ProblemData q;
        files::read_problem(back, elf, q);
    }
    files::replace_file(elf, [&](std::ostream& f) { f << text.str(); });
    // A memo.dat failure is reported, but the status stays 0 because the problem file is already
    // written.
    if (!files::write_memo(name20)) common::say(" Error: file memo.dat: cannot be written (the problem is saved)");
    common::say(" Problem File " + elf);
    return 0;
}
