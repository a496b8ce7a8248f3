// Solved problems loaded into the post-processor in-process, as a run
// loads them, for the evaluations' tests.
#pragma once

#include "examples/samples/solved.hpp"
#include "post/nmpost.hpp"
#include "solver_fixture.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace post_fixture {

constexpr double mu0 = 4e-7 * 3.14159265358979;

inline std::string read_file(const std::filesystem::path& path)
{
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// A solved problem loaded and its case conditioned, with the console answers
// given (after the file name); `sources` marks the problem as carrying
// sources, so that its potentials are taken as they are.
inline post::Run loaded(const std::string& file, const std::string& answers, bool sources = false,
                        const std::string& library = {})
{
    const auto dir = fixture::scratch("points");
    std::filesystem::copy_file(std::string(NUMAG_EXAMPLES) + "/nmterm.dat", dir / "nmterm.dat");
    if (!library.empty()) std::ofstream(dir / "nmmat.dat", std::ios::binary) << library;
    std::ofstream(dir / "prob.elf", std::ios::binary) << file;
    // Every run reads its own library.
    for (int m = 1; m <= files::max_materials; ++m) post::bmater.matct(m) = post::bterm.matce(m) = 0;
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    std::istringstream in("prob\n" + answers);
    std::ostringstream out;
    const common::Console saved = common::console();
    common::console() = common::Console{&in, &out};
    post::Run r;
    post::load(r);
    if (sources) r.isource = 1;
    post::condition_case(r);
    common::console() = saved;
    std::filesystem::current_path(here);
    return r;
}

inline std::string solved_sample(int ncle, int order)
{
    const auto dir = fixture::scratch("solved");
    EXPECT_TRUE(samples::write_solved((dir / "prob.elf").string(), ncle, 1, order));
    return read_file(dir / "prob.elf");
}

} // namespace post_fixture
