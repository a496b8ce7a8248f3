// The programs' screen: installs the type-4010 driver (an X11 window when a
// display can be opened, else the headless raster) once, before the first
// workstation of that type is opened.
#pragma once

namespace gks {

void install_screen();

// Called when a program starts: begins making, in the background, what the
// screen's window needs (the font configuration, the display connection and
// its cursors), so that it is ready by the time the program's questions lead
// to a window.
// Nothing is started without a display, or when the screen is scripted.
void prepare_screen();

// Opens and activates workstation 1 on the screen (the kernel is open), and
// deactivates and closes it again as far as it was opened.
void open_screen();
void close_screen();

} // namespace gks
