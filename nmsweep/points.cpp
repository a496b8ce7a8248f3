// The folder of each point: its answers and queries with the parameters
// put in, links to the read-only inputs, and the script that runs it.
// Nothing is shared between points but those inputs: each folder has its
// own problem file and memo.dat.
#include "nmsweep.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace nmsweep {

namespace fs = std::filesystem;

namespace {

// A word for the shell, in single quotes.
std::string quoted(const std::string& s)
{
    // Each single quote becomes '\'' (close the quote, an escaped quote, reopen), so the result is
    // always one shell word; for example it's becomes 'it'\''s'.
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Builds one NAME=VALUE line per parameter, in parameter order. This text is written to point.txt,
// and point_done compares against it to decide whether a folder still matches its point.
std::string values_text(const Sweep& s, const Point& p)
{
    std::string t;
    for (std::size_t k = 0; k < s.params.size(); ++k) t += s.params[k].name + "=" + p[k] + "\n";
    return t;
}

// Reads the whole file as raw bytes. A file that cannot be opened yields an empty string, which
// never equals a non-empty values text.
std::string read_all(const std::string& file)
{
    std::ifstream f(file, std::ios::binary);
    std::ostringstream t;
    t << f.rdbuf();
    return t.str();
}

// Checks the stream after close, so a failure to open, to write or to flush the last buffer all
// return false.
bool write(const std::string& file, const std::string& text)
{
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f << text;
    f.close();
    return static_cast<bool>(f);
}

} // namespace

// The text goes to FILE.new first and is then renamed over FILE, so a reader sees either the old
// content or the whole new one. A failed write removes the .new file and leaves FILE as it was.
bool write_atomic(const std::string& file, const std::string& text)
{
    const std::string tmp = file + ".new";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f << text;
        f.flush();
        if (!f) {
            std::remove(tmp.c_str());
            return false;
        }
    }
    return std::rename(tmp.c_str(), file.c_str()) == 0;
}

// Numbers are padded to four digits: out "run" and i 7 give run/points/0007. Numbers above 9999
// simply take more digits.
std::string point_dir(const std::string& out, int i)
{
    char b[32];
    std::snprintf(b, sizeof b, "points/%04d", i);
    return (fs::path(out) / b).string();
}

// A point counts as done only if it left a result.csv and its point.txt equals today's values. A
// folder whose parameter values changed since its run is therefore run again.
bool point_done(const std::string& out, int i, const Sweep& s, const Point& p)
{
    const std::string d = point_dir(out, i);
    return fs::exists(d + "/result.csv") && read_all(d + "/point.txt") == values_text(s, p);
}

// Returns the reason a point's script recorded, without trailing line ends; it is empty when there
// is no failed file.
std::string failure(const std::string& out, int i)
{
    std::string t = read_all(point_dir(out, i) + "/failed");
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
    return t;
}

// Rebuilds the folder from scratch: placeholders are filled, libraries are linked, and run.sh and
// point.txt are written. On any failure it returns false with the reason in why, possibly leaving
// a partial folder.
bool prepare_point(const std::string& out, int i, const Sweep& s, const Point& p, const Programs& prog,
                   std::string& why)
{
    const std::string d = point_dir(out, i);
    std::error_code ec;
    // Clearing the folder drops any result.csv, failed or log from an earlier run, so point_done
    // is false until the new script succeeds.
    fs::remove_all(d, ec);
    fs::create_directories(d, ec);
    if (ec) {
        why = d + ": the folder cannot be made (" + ec.message() + ")";
        return false;
    }
    std::string solve, calc, grid, events;
    // Fills the placeholders of one template for this point. On error, why is prefixed with the
    // section name, such as "calc: ...".
    auto put = [&](const std::string& what, const std::string& text, std::string& to) {
        std::string w;
        if (substitute(text, s, p, to, w)) return true;
        why = what + ": " + w;
        return false;
    };
    if (!put("solve", s.solve, solve)) return false;
    std::string queries;
    // The queries are joined one per line before substitution, so one error message covers the
    // whole calc text.
    for (const std::string& q : s.queries) queries += q + "\n";
    if (!put("calc", queries, calc)) return false;
    // The nmgrid answers and events are substituted for every model kind, so a bad placeholder in
    // them stops the point even when they are not written.
    if (!put("model", s.grid_answers, grid) || !put("events", s.grid_events, events)) return false;
    std::vector<std::string> args;
    for (const std::string& a : s.model_args) {
        std::string x;
        // Each gmsh argument is substituted on its own and quoted later, so one argument stays one
        // word even if its value has blanks.
        if (!put("model", a, x)) return false;
        args.push_back(x);
    }
    for (const std::string& lib : s.libraries) {
        if (!fs::exists(lib)) {
            why = lib + ": the file does not exist";
            return false;
        }
        // The link takes the library's file name and points at the absolute path set by
        // read_sweep. A second library with the same file name fails here because the link already
        // exists.
        fs::create_symlink(lib, fs::path(d) / fs::path(lib).filename(), ec);
        if (ec) {
            why = lib + ": cannot be linked into " + d + " (" + ec.message() + ")";
            return false;
        }
    }
    // ok accumulates the results of the writes; && stops at the first write that fails.
    bool ok = write(d + "/solve.txt", solve) && write(d + "/calc.txt", calc);
    // The script: each step's output in its log; the first step that
    // fails writes the reason (its last words) and ends the point.
    std::string sh = "#!/bin/sh\n# one point of the sweep " + s.file + "\n";
    // Changing to the script's own folder makes the relative names work whether the script is
    // started locally or by Slurm. Removing the old failed and result.csv makes the outcome
    // reflect this run only.
    sh += "cd \"$(dirname \"$0\")\" || exit 1\nrm -f failed result.csv\n";
    // Each point runs single-threaded, matching the one CPU per task that slurm_script requests.
    sh += "export OMP_NUM_THREADS=1\n";
    // fail NAME LOG writes "NAME: " plus the last line of LOG that is not blank, not an Enter
    // prompt and not a NUMAG line, dropping a repeated "NAME: " prefix. The text goes through
    // failed.new and mv, so failed appears whole, and the script then exits 1.
    sh += "fail() { { printf '%s: ' \"$1\"; grep -v -e '^[[:space:]]*$' -e 'Type <Enter>' -e '^ NUMAG ' \"$2\" | tail -n 1 | sed \"s/^$1: //\"; } > failed.new; "
          "mv failed.new failed; exit 1; }\n";
    switch (s.model) {
    case ModelKind::gmsh: {
        sh += quoted(prog.nmmesh) + " " + quoted(s.model_file) + " " + quoted(s.name);
        for (const std::string& a : args) sh += " " + quoted(a);
        sh += " > mesh.log 2>&1 || fail nmmesh mesh.log\n";
        break;
    }
    case ModelKind::problem:
        // A ready problem is copied to NAME.elf; a failed copy writes its own reason, since cp
        // leaves no log.
        sh += "cp " + quoted(s.model_file) + " " + quoted(s.name + ".elf") + " || { echo 'copy: " +
              s.model_file + " cannot be copied' > failed; exit 1; }\n";
        break;
    case ModelKind::nmgrid:
        // Only nmgrid needs these two files; NUMAG_EVENTS tells it where its window events are.
        ok = ok && write(d + "/grid.txt", grid) && write(d + "/grid.events", events);
        sh += "NUMAG_EVENTS=grid.events " + quoted(prog.nmgrid) + " < grid.txt > grid.log 2>&1 || fail nmgrid grid.log\n";
        break;
    }
    sh += quoted(prog.nmstat) + " < solve.txt > solve.log 2>&1 || fail nmstat solve.log\n";
    // nmstat's exit status is not enough on its own: a run that did not converge, or that never
    // printed "Storing", is also recorded as failed.
    sh += "grep -q 'Insufficient Number of Iterations' solve.log && { echo 'nmstat: Insufficient Number of Iterations "
          "(results not converged)' > failed; exit 1; }\n";
    sh += "grep -q 'Storing' solve.log || { echo 'nmstat: no results stored (see solve.log)' > failed; exit 1; }\n";
    // result.csv from nmcalc is the mark of success used by both run_local and point_done.
    sh += quoted(prog.nmcalc) + " " + quoted(s.name) + " -f calc.txt -o result.csv > calc.log 2>&1 || fail nmcalc calc.log\n";
    // point.txt is written last, after run.sh; a folder whose writes stopped early has no matching
    // point.txt and is prepared again.
    ok = ok && write(d + "/run.sh", sh) && write(d + "/point.txt", values_text(s, p));
    if (!ok) why = d + ": its files cannot be written";
    return ok;
}

} // namespace nmsweep
