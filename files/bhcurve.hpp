// Reading a B-H curve held in a curve slot of bmater (points 1..p, the first
// at the origin): the segment a value falls on, the value on the segment,
// and the exponential reluctivity law that continues the curve beyond its
// last point.  The solver (curves in units of mu0) and the post-processor
// (curves in tesla) read their curves with these same expressions.
#pragma once

#include "matlib.hpp"

namespace files {

// First point k of curve c (1..p) whose B (by_b) or H reaches v; p + 1 when
// v lies beyond the last point.
int curve_point(const bmater_block& m, int c, int p, float v, bool by_b);
// Slope dB/dH of the segment from point k - 1 to point k.
float curve_slope(const bmater_block& m, int c, int k);
// H at flux density b, and B at field h, on the segment ending at point k.
float curve_h(const bmater_block& m, int c, int k, float b);
float curve_b(const bmater_block& m, int c, int k, float h);

// Beyond the last point the reluctivity rises from its last value nup
// towards nu0 (that of vacuum) as nu(b) = nu0 - cc exp(-kappa b), with the
// last segment's slope g of the reluctivity.  The point at the origin
// carries the first segment's reluctivity.  `rises` is false when the
// reluctivity does not rise towards nu0 at the curve's end (g <= 0 or
// nup >= nu0), where the law does not exist.
struct ReluctivityTail {
    bool rises = false;
    float nup = 0.0f, g = 0.0f, kappa = 0.0f, cc = 0.0f;
};
ReluctivityTail reluctivity_tail(const bmater_block& m, int c, int p, float nu0);

} // namespace files
