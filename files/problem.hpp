// The problem file: blocks of a header line "*" code count index, each
// followed by data groups written with the hex codec.  Problem data first
// (codes below 260), then the solver's results (260 and above), then 999.
#pragma once

#include "common/table.hpp"
#include "names.hpp"

#include <ios>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace files {

// ---- block headers and scan ---------------------------------------------

struct BlockHeader {
    int code = 0;
    int count = 0;
    int index = 0;
};

// Writes "*" with the code in 4 columns, the count and the index in 5, CR LF.
// A count of 100000 or more does not fit and is written as "*****"; the
// scan reads it back as -1.
void write_header(std::ostream& os, int code, int count, int index);

// How a reader ends its scan: the solver and the generator stop in front of
// the first header with code 260 or more (the file position is moved back to
// the start of that header); the post-processor reads on to code 999.
enum class ScanMode { problem_only, through_results };
enum class ScanResult { block, results, end };

// Reads lines until the next header and returns it, skipping data lines no
// handler consumed.  `results` (problem_only mode): the stream is positioned
// at the start of the results header.  `end`: block 999 in through_results
// mode.  A header whose fields are not numbers, a read error and the end of
// the file before block 999 are reported with the file name and end the
// program.
ScanResult next_block(std::istream& is, std::string_view fname, BlockHeader& h, ScanMode mode);

// Reads a group of n reals / integers with the codec and reports a group the
// file does not hold in full (truncated or unreadable) naming the file and the
// block, ending the program.
void read_reals(float* tab, int n, std::string_view fname, int code);
void read_ints(int* itab, int n, std::string_view fname, int code);
// Columns 1..ncols of rows 1..n of a table, one integer group a column
// (the element lists of blocks 220 and 350).
void read_int_columns(common::Mat2<int>& t, int n, int ncols, std::string_view fname, int code);

// ---- the problem data as the generator writes it ------------------------

struct Region {
    int mat = 1;
    float corr = 0.0f, corf = 0.0f;
    std::vector<float> x, y;   // outline points
};

struct BoundaryLine {
    int icdterm = 0;         // 0 imposed potential, 1 convection, 2 thermal value
    float vi = 0.0f;         // imposed value (external value for convection)
    float hh = 0.0f;         // transfer coefficient (convection only)
    std::vector<int> nodes;  // node numbers in order
};

struct ProblemData {
    // block 10
    int nfronac = 0, nonper = 0, is = 0, krep = 0;
    float dpad = 0.0f, fatul = 1.0f;
    // blocks 30
    std::vector<Region> regions;
    // blocks 50..52 and 240
    std::vector<BoundaryLine> lines;
    // block 200 and 220
    int nno = 0, nel = 0;
    common::Mat2<int> ktri;       // nel x 5: corners 1..4 (4th 0 for a triangle), material
    common::Vec1<float> cotri, cotrf;
    // block 230 (drawing units, not divided by fatul)
    common::Vec1<float> x, y;
    // block 250
    common::Mat2<int> pairs;      // irep x 2

    int nreg() const { return static_cast<int>(regions.size()); }
    int nfron() const { return static_cast<int>(lines.size()); }
    int irep() const { return pairs.rows(); }
};

// Writes the whole problem data, ending with the block 999 header.
void write_problem(std::ostream& os, const ProblemData& p);
// Reads every block of the problem data (coordinates as stored); stops in
// front of the results.  A file that ends before its block 999, a read
// error, a missing block (10, 200, 220, 230, or one a count announces), a
// group cut short or holding other characters than hex digits, or node,
// material and count values that cannot belong to a mesh are reported naming
// the file and end the program.  Returns the offset where the problem data
// end: the start of the first results header (or of the 999 header).
std::streamoff read_problem(std::istream& is, std::string_view fname, ProblemData& p);

// What a program that reads the results can tell before loading them: why
// the file elf cannot serve (it cannot be opened, holds no results or no
// scale), or "" when it can.  A fault of the problem data ends the program
// with its message on standard error.
std::string unsolved_reason(const std::string& elf);

// The reading of the problem blocks one at a time, for readers that also
// take other blocks (the post-processor reads the results in the same scan).
struct ProblemReading {
    bool seen10 = false, seen200 = false, seen210 = false, seen220 = false, seen230 = false;
    int nreg = 0, irep = 0;   // the counts of blocks 10 and 200
    // The regions, lines and pairs whose blocks were read (index - 1).
    std::vector<char> regions_read, conditions_read, nodes_read, pairs_read;
};
// The data groups of each problem block, after its header was read with
// next_block.  Counts, indexes and order are checked as read (a block read
// twice, a count that disagrees with block 200); a fault is reported naming
// the file and ends the program.
void read_block10(std::string_view fname, ProblemData& p, ProblemReading& r);
void read_block30(std::string_view fname, const BlockHeader& h, ProblemData& p, ProblemReading& r);
void read_block50(std::string_view fname, const BlockHeader& h, ProblemData& p, ProblemReading& r);  // 50-52
void read_block200(std::string_view fname, ProblemData& p, ProblemReading& r);
void read_block210(std::string_view fname, const ProblemData& p, ProblemReading& r);
void read_block220(std::string_view fname, const BlockHeader& h, ProblemData& p, ProblemReading& r);
void read_block230(std::string_view fname, const BlockHeader& h, ProblemData& p, ProblemReading& r);
void read_block240(std::string_view fname, const BlockHeader& h, ProblemData& p, ProblemReading& r);
void read_block250(std::string_view fname, const BlockHeader& h, ProblemData& p, ProblemReading& r);
// One problem block by its code; false for a code that is not one of them.
bool read_problem_block(std::string_view fname, const BlockHeader& h, ProblemData& p, ProblemReading& r);
// After the last block: the blocks every problem holds, and check_problem.
void finish_problem(std::string_view fname, const ProblemData& p, const ProblemReading& r);

// Checks that the numbers of a problem hang together: counts within the file
// format, element corners and line and pair nodes among the nodes, materials
// 1..30.  Returns an empty string, or what is wrong.
std::string check_problem(const ProblemData& p);

} // namespace files
