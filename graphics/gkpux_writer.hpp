// The one line writer of the hard copy: every command goes through it as a
// record, and it packs them into output lines of at most 124 characters.
//
// - A pen-up record ("PU") that returns to the point of the pen-down record
//   just before it is dropped.
// - PostScript: line-to and dot records are counted; the 100th line-to
//   strokes the path and starts a new one at the same point, so that no
//   path grows beyond what a printer holds.
// - A line is written before a record that would make it longer than 124.
// - A pen-down record that follows a pen-down record in the same line loses
//   its "PD": a run of draws becomes one PD with several coordinate pairs.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace gks::gkpux {

constexpr std::size_t line_max = 124;
constexpr int path_max = 100;    // line-to records of one PostScript path

// What a record is, for the rules above.
enum class Rec { other, pen_up, pen_down, ps_line, ps_dot };

class LineWriter {
public:
    // out receives each finished line (without its line end).
    explicit LineWriter(std::function<void(std::string_view)> out) : out_(std::move(out)) {}

    // Empties the buffer and forgets the records before.
    void reset();
    // Hands over one record; eol: the record ends its line.
    void put(std::string_view rec, bool eol = false, Rec kind = Rec::other);
    // Writes the line in the buffer, if any.
    void end_line();
    bool empty() const { return line_.empty(); }

    // Line-to and dot records since the last path restart or fill.
    int path_count = 0;

private:
    std::function<void(std::string_view)> out_;
    std::string line_;
    int pd_run_ = 0;            // consecutive pen-down records in the line
    bool last_pd_ = false;      // the last record handed over was a pen-down record
    std::string pd_xy_;         // its 12 coordinate characters
};

} // namespace gks::gkpux
