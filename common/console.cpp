/*
 * Sends every prompt and answer through one Console whose streams a test can repoint; each read
 * flushes output and runs an optional hook before waiting. The ask routines loop on read_line
 * until a line parses, so only end of input leaves them, and it ends the run through stop, which
 * exits or, while a StopRecovery lives, throws Stopped.
 */
#include "console.hpp"

#include "numfmt.hpp"

#include <cctype>
#include <cstdlib>
#include <iostream>
#include <sstream>

namespace common {

Console& console()
{
    // Built on first use; tests reassign in and out through the returned reference.
    static Console c{&std::cin, &std::cout};
    return c;
}

void prompt(std::string_view text)
{
    *console().out << text;
    console().out->flush();
}

void say(std::string_view text)
{
    *console().out << text << '\n';
}

void blank_lines(int n)
{
    for (int k = 0; k < n; ++k) *console().out << '\n';
}

void bell()
{
    *console().out << '\a';
    console().out->flush();
}

namespace {
void (*before_read)() = nullptr;
}

void set_before_read(void (*hook)()) { before_read = hook; }

bool try_read_line(std::string& line)
{
    // A prompt has no line end, so it must be flushed before the wait to be seen.
    console().out->flush();
    if (before_read) before_read();
    if (!std::getline(*console().in, line)) return false;
    // Drops a CR so a scripted answer file with CR LF ends reads like one with LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

std::string read_line()
{
    std::string line;
    if (!try_read_line(line)) end_of_input();
    return line;
}

char read_letter()
{
    std::string line = read_line();
    if (line.empty()) return ' ';
    return static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
}

float ask_real(std::string_view text)
{
    for (;;) {
        prompt(text);
        float v;
        if (read_free(read_line(), v)) return v;
    }
}

double ask_double(std::string_view text)
{
    for (;;) {
        prompt(text);
        double v;
        if (read_free(read_line(), v)) return v;
    }
}

int ask_int(std::string_view text)
{
    for (;;) {
        prompt(text);
        int v;
        if (read_free(read_line(), v)) return v;
    }
}

int ask_int(std::string_view text, int lo, int hi)
{
    for (;;) {
        const int v = ask_int(text);
        if (v >= lo && v <= hi) return v;
        say(" Enter a Number from" + free_i(lo) + " to" + free_i(hi));
    }
}

namespace {
// Counts live guards, so nested StopRecovery objects keep stop throwing until the outermost one is
// destroyed.
int stop_recovering = 0;
}

StopRecovery::StopRecovery() { ++stop_recovering; }
StopRecovery::~StopRecovery() { --stop_recovering; }

void stop(int status)
{
    console().out->flush();
    std::cout.flush();
    std::cerr.flush();
    if (stop_recovering > 0) throw Stopped{status};
    std::exit(status);
}

void end_of_input()
{
    *console().out << '\n';
    console().out->flush();
    std::cerr << " End of input: the run is abandoned.\n";
    stop(eof_status);
}

std::string last_words(const std::string& text)
{
    std::istringstream lines(text);
    std::string line, last;
    while (std::getline(lines, line))
        if (line.find_first_not_of(" \r") != std::string::npos) last = line;
    if (!last.empty() && last.back() == '\r') last.pop_back();
    return last;
}

} // namespace common
