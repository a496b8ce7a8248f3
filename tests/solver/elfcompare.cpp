// Compares the potentials stored by two solver runs: the problem data of the
// two files must be the same text, and the potentials of block 340 agree
// within a tolerance relative to the largest of them (2e-5 unless given).
//   elfcompare OLD.elf NEW.elf [TOLERANCE]
// Prints the largest difference; exit status 0 within the tolerance, 1 not.
#include "codec/cdhex.hpp"
#include "files/problem.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Stored {
    std::string data;           // the text before the first result block
    std::vector<float> values;  // the potentials of the first case
};

bool load(const char* path, Stored& s)
{
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::stringstream text;
    text << f.rdbuf();
    const std::string all = text.str();
    const auto results = all.find("\n* 260");
    if (results == std::string::npos) return false;
    s.data = all.substr(0, results);
    std::istringstream is(all.substr(results + 1));
    files::BlockHeader h;
    while (files::next_block(is, path, h, files::ScanMode::through_results) == files::ScanResult::block) {
        if (h.code != 340) continue;
        if (h.count <= 0) return false;
        s.values.resize(static_cast<std::size_t>(h.count));
        codec::hinin(is);
        files::read_reals(s.values.data(), h.count, path, 340);
        return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: elfcompare OLD.elf NEW.elf [TOLERANCE]\n");
        return 2;
    }
    const double tolerance = argc > 3 ? std::atof(argv[3]) : 2e-5;
    Stored a, b;
    if (!load(argv[1], a) || !load(argv[2], b)) {
        std::printf("no stored potentials\n");
        return 1;
    }
    if (a.data != b.data || a.values.size() != b.values.size()) {
        std::printf("the problems differ\n");
        return 1;
    }
    double big = 0, diff = 0;
    for (std::size_t i = 0; i < a.values.size(); ++i) {
        big = std::max(big, static_cast<double>(std::fabs(a.values[i])));
        diff = std::max(diff, std::fabs(static_cast<double>(a.values[i]) - b.values[i]));
    }
    const double rel = big > 0 ? diff / big : diff;
    std::printf("%zu potentials, largest difference %.3g of the largest potential\n", a.values.size(), rel);
    return rel <= tolerance ? 0 : 1;
}
