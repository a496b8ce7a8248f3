// nmstat: the static field solver.  Reads a problem file, solves for the
// scalar or vector potential and stores the potentials in the same file.
#include "common/console.hpp"
#include "graphics/screen.hpp"
#include "nmstat.hpp"

#include <string>

int main()
{
    gks::prepare_screen();
    solver::Run r;
    const bool solved = solver::run(r);
    common::blank_lines(2);
    common::say(" Type <Enter>");
    std::string line;
    common::try_read_line(line);
    solver::finish(solved ? 0 : common::stop_status);
}
