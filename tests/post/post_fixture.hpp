// Loads solved problems into the post-processor in-process, with scripted
// console answers, in a scratch directory holding the sample libraries.
#pragma once

#include "post/nmpost.hpp"
#include "solver_fixture.hpp"

namespace post_fixture {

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
inline post::Run loaded(const std::string& tag, const std::string& file, const std::string& answers)
{
    const auto dir = fixture::scratch("draw_" + tag);
    std::ofstream(dir / "prob.elf", std::ios::binary) << file;
    return load_case(dir, answers);
}

} // namespace post_fixture
