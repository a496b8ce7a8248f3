// A driver without output that records every call, for the kernel's tests
// (and those of the layers above it).  Its display, fill capability, device
// fonts and text measure are set by the test; locator events come from a
// queue.
#pragma once

#include "graphics/driver.hpp"

#include <deque>
#include <string>
#include <vector>

namespace gks {

class RecordingDriver : public Driver {
public:
    struct Call {
        std::string op;            // "move", "draw", "point", "colour", "fill", "text", ...
        std::vector<float> v;      // its numbers
        std::string s;             // its text
    };
    struct Event {
        int key;
        float x, y;                // NDC
    };

    // Set by the test.
    DisplaySize size{1, 0.3f, 0.2f, 1200, 800};
    int resolution = 200;          // fill lines per NDC unit
    bool fills = true;
    bool wide = false;
    int font_min = 0, font_max = -1;   // device fonts
    float char_w = 0.5f, char_h = 1.0f;   // measure of one character in NDC units of the font
    int echo = 1;
    std::deque<Event> events;
    bool opens = true;
    std::string ident = "recorder";

    std::vector<Call> calls;
    int open_count = 0;

    int count(const std::string& op) const;
    // The calls of one kind, in order.
    std::vector<Call> only(const std::string& op) const;

    bool open(int conid) override;
    void close() override { rec("close"); }
    void deactivate() override { rec("deactivate"); }
    DisplaySize display() override { return size; }
    int fill_resolution() override { return resolution; }
    bool can_fill() override { return fills; }
    bool wide_lines() override { return wide; }
    void set_window(float a, float b, float c, float d) override { rec("window", {a, b, c, d}); }
    void set_viewport(float a, float b, float c, float d) override { rec("viewport", {a, b, c, d}); }
    void move(float x, float y) override { rec("move", {x, y}); }
    void draw(float x, float y) override { rec("draw", {x, y}); }
    void point(float x, float y) override { rec("point", {x, y}); }
    void colour(int ci) override { rec("colour", {static_cast<float>(ci)}); }
    void line_width(float w) override { rec("width", {w}); }
    void fill(int n, const float* x, const float* y) override;
    bool has_font(int f) override { return f >= font_min && f <= font_max; }
    void font(int f) override { rec("font", {static_cast<float>(f)}); }
    void char_height(float h) override { rec("height", {h}); }
    void text(float x, float y, std::string_view s) override { rec("text", {x, y}, std::string(s)); }
    void extent(std::string_view s, float& w, float& h) override;
    void clear() override { rec("clear"); }
    void update() override { rec("update"); }
    void send() override { rec("send"); }
    void hold(int mode) override { rec("hold", {static_cast<float>(mode)}); }
    int echo_types() override { return echo; }
    int locator(int echo, float& x, float& y) override;
    void cursor(int& x, int& y) override { x = 17; y = 23; }
    std::string identify() override { return ident; }

private:
    void rec(const char* op, std::vector<float> v = {}, std::string s = {}) { calls.push_back({op, std::move(v), std::move(s)}); }
};

} // namespace gks
