// Periodic node pairs: the second node of a pair takes the equation of the
// first.
#include "nmstat.hpp"

namespace solver {

// The first node of the first pair whose second node is ij, or 0.  One level
// deep: a first node that is itself a second node is not looked up again.
int cherch(int ij, int irep)
{
    for (int k = 1; k <= irep; ++k)
        if (bdados.mrep(k, 2) == ij) return bdados.mrep(k, 1);
    return 0;
}

} // namespace solver
