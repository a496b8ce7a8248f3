#include "graphics/screen.hpp"

#include "graphics/gkeux.hpp"
#include "graphics/gkn.hpp"

namespace gks {

void install_screen()
{
    static Gkeux screen;
    install_driver(4010, &screen);
}

} // namespace gks
