#include "graphics/hardcopy.hpp"

#include "graphics/gkn.hpp"
#include "graphics/gkpux.hpp"

namespace gks {

void install_hardcopy()
{
    static Gkpux plotter;
    install_driver(wtype_plotter, &plotter);
}

} // namespace gks
