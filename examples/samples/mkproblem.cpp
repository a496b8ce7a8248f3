// nmsample NAME [FILE]: writes one of the bundled sample problems
// (capacitor, solenoid, ccore, magnet; nodes:N and band:MB:N for the limit
// tests, blocks:NX:NY for a large mesh) as a problem file, NAME.elf by default.
#include "gridproblem.hpp"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: nmsample capacitor|solenoid|ccore|magnet|blocks:NX:NY [file]\n");
        return 2;
    }
    const std::string name = argv[1];
    const files::ProblemData p = samples::sample(name);
    if (p.nno == 0) {
        std::fprintf(stderr, "nmsample: no sample problem named %s\n", name.c_str());
        return 2;
    }
    const std::string path = argc > 2 ? argv[2] : name + ".elf";
    if (!samples::write(p, path)) {
        std::fprintf(stderr, "nmsample: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
