/*
 * Keeps one Gkeux driver, built on first use, for type 4010. open_screen installs it, then opens
 * and activates workstation 1; close_screen undoes only the steps gkopst.opst shows were reached.
 */
#include "graphics/screen.hpp"

#include "graphics/gkeux.hpp"
#include "graphics/gkn.hpp"

namespace gks {

namespace {

Gkeux& screen()
{
    static Gkeux s;
    return s;
}

} // namespace

void install_screen() { install_driver(4010, &screen()); }

void prepare_screen() { screen().prepare_window(); }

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
