// Running the points of a sweep.
#pragma once

#include "nmsweep.hpp"

namespace nmsweep {

// Runs the run.sh of the points `todo` (1-based), `jobs` at a time, with a
// progress line on standard error (a line each time with progress_lines,
// else one line rewritten); a failed point is told with its folder and
// reason and the others go on.  Returns the number of failed points.
int run_local(const std::string& out, const std::vector<int>& todo, int jobs, bool progress_lines);

struct SlurmOptions {
    std::string partition, time, mem;
    bool wait = false;
};
// The batch script of one job array over the points `todo`.
std::string slurm_script(const std::string& out, const std::vector<int>& todo, const SlurmOptions& o);

} // namespace nmsweep
