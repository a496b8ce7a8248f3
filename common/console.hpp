// Console dialogue: every prompt, answer and message of the programs goes
// through here, so that a whole session can be scripted from a file.
//
// End of standard input at any prompt ends the program at once with a short
// message on standard error and exit status `eof_status` (never an endless
// re-prompt).  Files already written stay as they were.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace common {

constexpr int eof_status = 2;    // end of input at a prompt
constexpr int stop_status = 1;   // a fatal inconsistency reported by the program

// The streams the dialogue uses; standard input and output unless a test
// points them elsewhere.
struct Console {
    std::istream* in;
    std::ostream* out;
};
Console& console();

// Writes text without ending the line, and flushes it: the cursor stays after it.
void prompt(std::string_view text);
// Writes text and ends the line.
void say(std::string_view text = {});
// Writes n empty lines.
void blank_lines(int n);
// Rings the console bell (character 7).
void bell();

// A routine called before every wait for a console line (null for none): the
// graphics window shows all it has drawn while the user types.
void set_before_read(void (*hook)());

// Reads one line (without its line end).  End of input ends the program.
std::string read_line();

// Reads one line; false at end of input (for a last prompt whose answer
// does not matter, such as " Type <Enter>" before the program ends).
bool try_read_line(std::string& line);

// A one-letter answer: the first character of the line in upper case, or ' '
// for an empty line (the "<Enter>" answer).
char read_letter();

// Prompts and reads one number in free form, asking again while the line
// does not hold one.
float ask_real(std::string_view text);
double ask_double(std::string_view text);
int ask_int(std::string_view text);
// The same for a whole number from lo to hi: an answer outside is refused
// with a line saying the range, and asked again.
int ask_int(std::string_view text, int lo, int hi);

// Ends the program after a fatal message (already written): flushes the
// console and exits with `status` -- or, while a StopRecovery lives, throws
// Stopped with the status (a harness that runs the programs' readers many
// times in one process).
[[noreturn]] void stop(int status = stop_status);

// The last line of a text that is not blank (without its CR): what a program
// that kept another's console aside shows when that one ended the run.
std::string last_words(const std::string& text);
struct Stopped {
    int status;
};
class StopRecovery {
public:
    StopRecovery();
    ~StopRecovery();
    StopRecovery(const StopRecovery&) = delete;
    StopRecovery& operator=(const StopRecovery&) = delete;
};
[[noreturn]] void end_of_input();

} // namespace common
