// Running the points: in parallel on this machine, or as one Slurm job array.
#include "runner.hpp"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace nmsweep {

namespace fs = std::filesystem;

namespace {

// Rounds to whole seconds and shows M:SS below an hour, else H:MM:SS. For example, 59.6 gives
// "1:00" and 3725.4 gives "1:02:05".
std::string clock_text(double s)
{
    char b[32];
    const long t = static_cast<long>(s + 0.5);
    if (t >= 3600) std::snprintf(b, sizeof b, "%ld:%02ld:%02ld", t / 3600, t / 60 % 60, t % 60);
    else std::snprintf(b, sizeof b, "%ld:%02ld", t / 60, t % 60);
    return b;
}

// The child replaces itself with /bin/sh running the script; if exec fails it exits 127, which
// run_local reports as "ended with status 127". The parent gets the child's pid, or -1 when fork
// fails.
pid_t start(const std::string& script)
{
    const pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

} // namespace

// Keeps at most jobs children going, maps each pid to its point, and blocks on whichever child
// ends first before starting more.
int run_local(const std::string& out, const std::vector<int>& todo, int jobs, bool progress_lines)
{
    using clock = std::chrono::steady_clock;
    const auto t0 = clock::now();
    std::map<pid_t, int> running;
    std::size_t next = 0;
    int done = 0, failed = 0;
    const int total = static_cast<int>(todo.size());
    auto show = [&] {
        const double el = std::chrono::duration<double>(clock::now() - t0).count();
        std::string left = "?";
        // The estimate is the mean time per finished point times the points left. For example, 600
        // s elapsed with 4 of 10 finished gives 150 × 6 = 900 s, shown as "15:00". Until one point
        // finishes it shows "?".
        if (done + failed > 0) left = clock_text(el / (done + failed) * (total - done - failed));
        std::ostringstream l;
        l << " " << done + failed << "/" << total << " points done, " << failed << " failed, " << running.size()
          << " running, " << clock_text(el) << " elapsed, about " << left << " left";
        // Without progress_lines, the carriage return rewrites one line, and the trailing blanks
        // cover what a longer earlier line left.
        std::cerr << (progress_lines ? "" : "\r") << l.str() << (progress_lines ? "\n" : "   ") << std::flush;
    };
    while (next < todo.size() || !running.empty()) {
        while (next < todo.size() && static_cast<int>(running.size()) < jobs) {
            const int i = todo[next++];
            const pid_t pid = start(point_dir(out, i) + "/run.sh");
            if (pid < 0) {
                std::cerr << "\nnmsweep: a process cannot be started: " << std::strerror(errno) << "\n";
                // The point is put back and tried again once a running child ends.
                --next;
                break;
            }
            running[pid] = i;
        }
        show();
        int status = 0;
        // -1 reaps any child; the map tells which point it was.
        const pid_t pid = waitpid(-1, &status, 0);
        if (pid < 0) {
            // An interrupted wait is retried; any other error, such as no children left, ends the
            // loop.
            if (errno == EINTR) continue;
            break;
        }
        const auto it = running.find(pid);
        // A child not started here is ignored.
        if (it == running.end()) continue;
        const int i = it->second;
        running.erase(it);
        // Success needs a normal exit with status 0 and a result.csv; either alone is not enough.
        const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && fs::exists(point_dir(out, i) + "/result.csv");
        if (ok) ++done;
        else {
            ++failed;
            std::string why = failure(out, i);
            // When the script wrote no reason (killed, exec failure, cd failure), one is made from
            // the status and saved, so failure() finds it later.
            if (why.empty()) {
                why = WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
                                          : "ended with status " + std::to_string(WEXITSTATUS(status));
                write_atomic(point_dir(out, i) + "/failed", why + "\n");
            }
            // The 20 blanks clear the rest of the progress line this message overwrites.
            std::cerr << (progress_lines ? "" : "\r") << "nmsweep: point " << i << " in " << point_dir(out, i)
                      << " failed: " << why << (progress_lines ? "" : std::string(20, ' ')) << "\n";
        }
    }
    show();
    if (!progress_lines) std::cerr << "\n";
    return failed;
}

// The array indices are the point numbers themselves, so SLURM_ARRAY_TASK_ID selects the folder.
// The absolute path lets the job start from any directory, and %4a pads the log's index to four
// digits like the folders.
std::string slurm_script(const std::string& out, const std::vector<int>& todo, const SlurmOptions& o)
{
    std::string array;
    for (std::size_t k = 0; k < todo.size(); ++k) array += (k ? "," : "") + std::to_string(todo[k]);
    const std::string points = fs::absolute(fs::path(out) / "points").lexically_normal().string();
    std::string s = "#!/bin/sh\n";
    s += "#SBATCH --job-name=nmsweep\n";
    s += "#SBATCH --array=" + array + "\n";
    s += "#SBATCH --ntasks=1\n#SBATCH --cpus-per-task=1\n";
    s += "#SBATCH --output=" + points + "/slurm-%4a.log\n";
    if (!o.partition.empty()) s += "#SBATCH --partition=" + o.partition + "\n";
    if (!o.time.empty()) s += "#SBATCH --time=" + o.time + "\n";
    if (!o.mem.empty()) s += "#SBATCH --mem=" + o.mem + "\n";
    // printf builds the script path, for example task 7 gives .../points/0007/run.sh; exec
    // replaces the batch shell with it.
    s += "exec /bin/sh \"$(printf '" + points + "/%04d/run.sh' \"$SLURM_ARRAY_TASK_ID\")\"\n";
    return s;
}

} // namespace nmsweep
