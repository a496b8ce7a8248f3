// Reading the event script of the headless screen.
#include "graphics/gkeux_events.hpp"

#include "graphics/gkeux_surface.hpp"

#include "common/console.hpp"
#include "common/textfile.hpp"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

namespace gks::gkeux {

namespace {

// Created at first use and shared by set_pick_locator and pick_position; it stays empty until a
// locator is set.
PickLocator& picker()
{
    static PickLocator f;
    return f;
}

[[noreturn]] void bad_line(const std::string& name, int lineno, const std::string& line)
{
    // common::stop does not return, so the caller never pushes the half-read event.
    std::cerr << " Event script " << name << ", line " << lineno << ": cannot read \"" << line << "\"\n";
    common::stop();
}

// A key by its character or its name; 0 when unknown.
int key_code(const std::string& k)
{
    // A single character stands for its own code, so "key A" gives 65. Names are compared
    // upper-cased, so "enter" works too.
    if (k.size() == 1) return static_cast<unsigned char>(k[0]);
    std::string u;
    for (char c : k) u += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    static const struct {
        const char* name;
        int code;
    } names[] = {{"ENTER", 13},           {"BACKSPACE", 8},         {"ESCAPE", 27},     {"SPACE", 32},
                 {"LEFT", arrow_left},    {"RIGHT", arrow_right},   {"UP", arrow_up},   {"DOWN", arrow_down}};
    for (const auto& n : names)
        if (u == n.name) return n.code;
    return 0;
}

} // namespace

std::deque<ScriptEvent> parse_script(std::istream& in, const std::string& name)
{
    std::deque<ScriptEvent> out;
    std::string line;
    int lineno = 0;
    while (common::get_line(in, line)) {
        ++lineno;
        std::istringstream ls(line);
        std::string verb;
        // Blank lines and "#" comments are skipped. verb[0] exists because the extraction
        // succeeded.
        if (!(ls >> verb) || verb[0] == '#') continue;
        ScriptEvent e;
        if (verb == "key") {
            std::string k, rest;
            // The line must hold exactly one token after the verb. An unknown name gives 0 and is
            // rejected.
            if (!(ls >> k) || ls >> rest || (e.code = key_code(k)) == 0) bad_line(name, lineno, line);
            out.push_back(e);
        } else if (verb == "click" || verb == "clickndc" || verb == "clickb") {
            e.code = 201;
            // For clickb the button number comes before the coordinates and must be 201 to 203.
            if (verb == "clickb" && (!(ls >> e.code) || e.code < 201 || e.code > 203)) bad_line(name, lineno, line);
            if (!(ls >> e.x >> e.y)) bad_line(name, lineno, line);
            // click and clickb take world coordinates; only clickndc takes NDC.
            e.where = verb == "clickndc" ? ScriptEvent::ndc : ScriptEvent::world;
            out.push_back(e);
        } else if (verb == "move") {
            // pointer_move is not 201..203, so button() is false for this event.
            e.code = pointer_move;
            if (!(ls >> e.x >> e.y)) bad_line(name, lineno, line);
            e.where = ScriptEvent::world;
            out.push_back(e);
        } else if (verb == "pick") {
            std::string k;
            if (!(ls >> k) || k.size() != 1) bad_line(name, lineno, line);
            e.code = 201;
            e.where = ScriptEvent::menu;
            // The hot key is upper-cased, so "pick q" and "pick Q" match the same item.
            e.hot = std::toupper(static_cast<unsigned char>(k[0]));
            out.push_back(e);
        } else if (verb == "text") {
            // The line as typed, after the one blank that follows the verb.
            const std::size_t at = line.find("text") + 4;
            // The verb is the first "text" in the line, and the one character after it is skipped.
            // So "text ab" yields 'a', 'b' and then 13, while a bare "text" yields only 13.
            const std::string typed = at < line.size() ? line.substr(at + 1) : std::string();
            for (char c : typed) {
                e.code = static_cast<unsigned char>(c);
                out.push_back(e);
            }
            e.code = 13;
            out.push_back(e);
        } else {
            bad_line(name, lineno, line);
        }
    }
    return out;
}

bool load_script(std::deque<ScriptEvent>& events)
{
    // When the variable is unset, events is left untouched.
    const char* name = std::getenv("NUMAG_EVENTS");
    if (!name) return false;
    std::ifstream f(name);
    if (!f) common::file_fault(name, "cannot be opened as the event script");
    events = parse_script(f, name);
    return true;
}

void set_pick_locator(PickLocator f) { picker() = std::move(f); }

namespace {

PointerWatch& watcher()
{
    static PointerWatch w;
    return w;
}

} // namespace

void set_pointer_watch(PointerWatch f) { watcher() = std::move(f); }

void pointer_moved(int x, int y, bool wait_ended)
{
    // When no watch has been set, pointer moves are ignored.
    if (watcher()) watcher()(x, y, wait_ended);
}

bool pick_position(int hot, float& x, float& y)
{
    // Without a locator, every pick position is reported as unknown.
    return picker() && picker()(hot, x, y);
}

} // namespace gks::gkeux
