// The programs' screen: installs the type-4010 driver (an X11 window when a
// display can be opened, else the headless raster) once, before the first
// workstation of that type is opened.
#pragma once

namespace gks {

void install_screen();

} // namespace gks
