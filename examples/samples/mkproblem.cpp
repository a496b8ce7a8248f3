// nmsample NAME [FILE]: writes one of the bundled sample problems
// (capacitor, solenoid, ccore, magnet, pair, coax, bigpair; nodes:N and band:MB:N for the limit
// tests, blocks:NX:NY for a large mesh) as a problem file, NAME.elf by default;
// solved:KIND[:CASES[:ORDER]] writes a solved file of that calculation kind
// (solved.elf by default).
#include "gridproblem.hpp"
#include "solved.hpp"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: nmsample capacitor|solenoid|ccore|magnet|pair|coax|bigpair|blocks:NX:NY|solved:KIND[:CASES[:ORDER]] [file]\n");
        return 2;
    }
    const std::string name = argv[1];
    int ncle = 0, cases = 1, order = 1;
    if (std::sscanf(name.c_str(), "solved:%d:%d:%d", &ncle, &cases, &order) >= 1) {
        const std::string path = argc > 2 ? argv[2] : "solved.elf";
        if (!samples::write_solved(path, ncle, cases, order)) {
            std::fprintf(stderr, "nmsample: cannot write %s\n", path.c_str());
            return 1;
        }
        return 0;
    }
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
