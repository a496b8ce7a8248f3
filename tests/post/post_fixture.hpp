// Solved problems loaded into the post-processor in-process, as a run
// loads them, with scripted console answers, in scratch directories holding
// the sample libraries.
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

// The console reads `answers` and writes to a string while it lives.
struct Console {
    std::istringstream in;
    std::ostringstream out;
    common::Console saved = common::console();
    explicit Console(const std::string& answers) : in(answers) { common::console() = common::Console{&in, &out}; }
    ~Console() { common::console() = saved; }
};

// Loads prob.elf of dir (answers for the name and " Type <Enter>"), the
// case conditioned and its fields computed.
inline post::Run load_case(const std::filesystem::path& dir, const std::string& answers)
{
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    post::Run r;
    {
        Console c(answers);
        post::load(r);
        post::condition_case(r);
    }
    std::filesystem::current_path(here);
    return r;
}

// The same for a problem file's text, written into a fresh scratch directory.
inline post::Run load_text(const std::string& tag, const std::string& file, const std::string& answers)
{
    const auto dir = fixture::scratch("draw_" + tag);
    std::ofstream(dir / "prob.elf", std::ios::binary) << file;
    return load_case(dir, answers);
}

} // namespace post_fixture
