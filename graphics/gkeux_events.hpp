// The event script of the headless screen: one window event a line, read
// from the file named by NUMAG_EVENTS.  Blank lines and lines beginning with
// "#" are passed over.
//
//   key C          a typed key: one character, or ENTER, BACKSPACE, ESCAPE,
//                  SPACE, or an arrow LEFT, RIGHT, UP, DOWN (moves the pointer)
//   click X Y      left button at world coordinates of transformation 1
//   clickb N X Y   button N (201 left, 202 right, 203 middle), same coordinates
//   clickndc X Y   left button at NDC
//   pick C         left button on the menu item whose hot key is C
//   text LINE      the characters of LINE typed, then ENTER
//   move X Y       the pointer moved to world coordinates of transformation
//                  1 (no button: the wait goes on)
#pragma once

#include <deque>
#include <functional>
#include <string>

namespace gks::gkeux {

struct ScriptEvent {
    enum Where { here, world, ndc, menu };
    int code = 0;          // character code, 201..203, or an arrow (gkeux_surface.hpp)
    Where where = here;    // here: at the pointer
    float x = 0.0f, y = 0.0f;
    int hot = 0;           // menu: the hot key
    bool button() const { return code >= 201 && code <= 203; }
};

// Parses a script; a line that cannot be read ends the program with a
// message naming the file and the line.
std::deque<ScriptEvent> parse_script(std::istream& in, const std::string& name);
// The events of the file named by NUMAG_EVENTS; false when it is not set.
// A file that cannot be opened ends the program with a message.
bool load_script(std::deque<ScriptEvent>& events);

// The menu layer tells where the item of a hot key lies (NDC); pick events
// need it.
using PickLocator = std::function<bool(int hot, float& x, float& y)>;
void set_pick_locator(PickLocator f);
bool pick_position(int hot, float& x, float& y);

// The menu layer shows where the pointer is while a window waits for a
// pointer event: the screen calls the watch at every move of the pointer
// during such a wait, with its raster position (origin lower left), and
// once more with wait_ended when the wait ends.
using PointerWatch = std::function<void(int x, int y, bool wait_ended)>;
void set_pointer_watch(PointerWatch f);
void pointer_moved(int x, int y, bool wait_ended = false);

} // namespace gks::gkeux
