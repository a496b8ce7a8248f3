// nmsweep: a parameter study in one command.  A sweep file names the
// parameters and their values, the model (a Gmsh model through nmmesh, the
// answers of nmgrid, or a ready problem file), the solver's answers and the
// nmcalc queries, with placeholders for the parameters.  Each point gets a
// folder of its own with its files, logs and result; the points run in
// parallel on this machine or as one Slurm job array, and their results are
// gathered into one CSV and, on request, graphs.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace nmsweep {

// A parameter value as written in the sweep file, and its number when it is one.
struct Param {
    std::string name;
    std::vector<std::string> values;   // the list or range, as text
};

enum class ModelKind { gmsh, nmgrid, problem };

struct Sweep {
    std::string file;                  // the sweep file (absolute)
    std::string dir;                   // its folder: relative inputs are found there
    std::string name = "model";        // the problem name in each point folder
    std::vector<Param> params;
    bool table = false;                // the points are the table's rows, not the full grid
    std::vector<std::vector<std::string>> rows;
    ModelKind model = ModelKind::gmsh;
    std::string model_file;            // .geo/.msh or .elf (absolute)
    std::vector<std::string> model_args;   // further nmmesh arguments, with placeholders
    std::string grid_answers, grid_events; // nmgrid's console answers and window events
    std::string solve;                 // nmstat's answers
    std::vector<std::string> queries;  // nmcalc's queries
    std::vector<std::string> libraries{"nmmat.dat"};   // read-only inputs linked into every folder
};

// A point: the value of each parameter, in the order of the parameters.
using Point = std::vector<std::string>;

// ---- the sweep file (sweepfile.cpp) ----
// Reads a sweep file; false with the reason (file and line) when it is wrong.
bool read_sweep(const std::string& file, Sweep& s, std::string& why);
// The points: every combination of the values (the first parameter
// varying slowest) or the table's rows.
std::vector<Point> points(const Sweep& s);
// The text with its placeholders replaced: {NAME} the parameter's value,
// {= EXPR} an arithmetic expression of the parameters (+ - * / and
// parentheses), {NAME|V1=T1|V2=T2} the text given for the value.  False
// with the reason for an unknown name or a wrong expression.
bool substitute(const std::string& text, const Sweep& s, const Point& p, std::string& out, std::string& why);

// ---- the point folders (points.cpp) ----
struct Programs {
    std::string nmmesh, nmgrid, nmstat, nmcalc;
};
// The folder of point i (1-based) under the output folder.
std::string point_dir(const std::string& out, int i);
// True when point i's folder holds a complete result of the same values.
bool point_done(const std::string& out, int i, const Sweep& s, const Point& p);
// Makes point i's folder afresh: its answers, queries, the libraries and
// run.sh, the script that runs the point and leaves either result.csv or a
// file "failed" with the reason.  False with the reason.
bool prepare_point(const std::string& out, int i, const Sweep& s, const Point& p, const Programs& prog,
                   std::string& why);
// The reason point i failed (the file "failed"), empty when none is told.
std::string failure(const std::string& out, int i);

// ---- gathering (gather.cpp) ----
struct Gathered {
    int done = 0, failed = 0, missing = 0;
    std::vector<std::string> messages;  // one line per point without a result
};
// results.csv in the output folder: the parameters, then each point's
// result columns; written beside and renamed.
Gathered gather(const std::string& out, const Sweep& s, const std::vector<Point>& pts, std::string& why);
// One PNG per result column against the first parameter (a curve per
// combination of the others), by gnuplot.  False with the reason.
bool plot(const std::string& out, const Sweep& s, std::string& why);

// Reads a CSV line into fields (quoted fields as CSV has them).
std::vector<std::string> csv_fields(const std::string& line);
// Writes a file beside its name and renames it over, so that it is
// complete or absent.
bool write_atomic(const std::string& file, const std::string& text);

} // namespace nmsweep
