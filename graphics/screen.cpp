#include "graphics/screen.hpp"

#include "graphics/gkeux.hpp"
#include "graphics/gkeux_surface.hpp"
#include "graphics/gkn.hpp"

#include <cstdlib>

namespace gks {

void install_screen()
{
    static Gkeux screen;
    install_driver(4010, &screen);
}

void prepare_screen()
{
    const char* display = std::getenv("DISPLAY");
    if (display && *display && !std::getenv("NUMAG_EVENTS")) gkeux::start_font_setup();
}

void open_screen()
{
    install_screen();
    gopwk(1, 0, 4010);
    gacwk(1);
}

void close_screen()
{
    if (gkopst.opst >= 3) gdawk(1);
    if (gkopst.opst >= 2) gclwk(1);
}

} // namespace gks
