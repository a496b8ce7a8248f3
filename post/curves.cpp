// Curves of the field along the line, the current and voltage curves of
// voltage-fed sources, and the XY graph screen.
#include "nmpost.hpp"

namespace post {

graff_block graff;

void curves(const Run&, int, float, int) {}
void curvvj(int, int, int) {}
void grafxy(int, int) {}

} // namespace post
