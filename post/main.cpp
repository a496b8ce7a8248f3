// nmpost: the graphic and numerical post-processor.  Reads a solved problem
// with all its stored cases, shows the fields and measures them.
#include "nmpost.hpp"

int main()
{
    post::run();
    return 0;
}
