// Tektronix-family terminals (types 1 to 8) on the console.  Vectors are
// sent in graph mode with full 12-bit addresses (high y, extra byte, low y,
// high x, low x); the graphic input report is the key followed by 5-bit
// pieces of x and y (high and low each), 10-bit coordinates scaled by 4,
// and the terminator the terminal is set to send (a carriage return).
// The terminals have no window fonts and no polygon fill: the kernel strokes
// their text and fills by lines.
#include "graphics/gkeux_surface.hpp"

#include "common/console.hpp"

#include <termios.h>
#include <unistd.h>

#include <iostream>
#include <ostream>

namespace gks::gkeux {

namespace {

constexpr char esc = 27, gs = 29, us = 31, ff = 12, sub = 26;

// The console in single-key mode (no line editing, no echo) while it lives,
// when standard input is a terminal.
class RawConsole {
public:
    RawConsole()
    {
        active_ = isatty(0) && common::console().in == &std::cin && tcgetattr(0, &saved_) == 0;
        if (!active_) return;
        termios raw = saved_;
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(0, TCSANOW, &raw);
    }
    ~RawConsole()
    {
        if (active_) tcsetattr(0, TCSANOW, &saved_);
    }

private:
    bool active_ = false;
    termios saved_{};
};

// One byte of the console; end of input ends the program.
int read_byte()
{
    const int c = common::console().in->get();
    if (c == std::char_traits<char>::eof()) common::end_of_input();
    return c;
}

class TekSurface : public Surface {
public:
    explicit TekSurface(int itype) : itype_(itype) {}

    void size(const Config&, int& width, int& height) override
    {
        width = itype_ == 4 ? 3839 : itype_ == 8 ? 4094 : 4095;
        height = itype_ == 3 ? 4095 : itype_ == 4 ? 2491 : itype_ == 8 ? 3119 : 3120;
    }
    bool open(int, int) override
    {
        clear();
        return true;
    }
    void close() override
    {
        out() << us;
        out().flush();
    }
    void line(int x0, int y0, int x1, int y1, int) override
    {
        out() << gs;
        address(x0, y0);
        address(x1, y1);
    }
    void pixel(int x, int y, int ci) override { line(x, y, x, y, ci); }
    void polygon(int n, const int* x, const int* y, int ci) override
    {
        for (int i = 0; i < n; ++i) line(x[i], y[i], x[(i + 1) % n], y[(i + 1) % n], ci);
    }
    void clear() override { out() << esc << ff; }
    // Back to alpha mode, so that the console's own text shows again.
    void flush() override
    {
        out() << us;
        out().flush();
    }
    bool fonts() override { return false; }
    bool fills() override { return false; }

    int locator(int& x, int& y) override
    {
        out() << esc << sub;
        out().flush();
        RawConsole raw;
        const int k = read_byte();
        int p[4];
        for (int& v : p) v = read_byte() & 31;
        read_byte();   // the terminator of the report
        x = ((p[0] << 5) | p[1]) * 4;
        y = ((p[2] << 5) | p[3]) * 4;
        return k;
    }
    int key() override
    {
        RawConsole raw;
        return read_byte();
    }

private:
    std::ostream& out() { return *common::console().out; }
    void address(int x, int y)
    {
        out() << static_cast<char>(0x20 | ((y >> 7) & 31)) << static_cast<char>(0x60 | ((y & 3) << 2) | (x & 3))
              << static_cast<char>(0x60 | ((y >> 2) & 31)) << static_cast<char>(0x20 | ((x >> 7) & 31))
              << static_cast<char>(0x40 | ((x >> 2) & 31));
    }

    int itype_;
};

} // namespace

std::unique_ptr<Surface> tek_surface(int itype) { return std::make_unique<TekSurface>(itype); }

} // namespace gks::gkeux
