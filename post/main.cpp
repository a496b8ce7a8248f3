// nmpost: the graphic and numerical post-processor.  Reads a solved problem
// with all its stored cases, shows the fields and measures them.
#include "graphics/screen.hpp"
#include "nmpost.hpp"

int main()
{
    gks::prepare_screen();
    post::run();
    return 0;
}
