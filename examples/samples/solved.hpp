// Solved problem files of every calculation kind, as other solvers store
// them (several cases, complex and transient potentials, rotation steps,
// the circuit curves of voltage-fed sources), for the post-processor's tests.
// The potentials are analytic so that the fields can be checked:
//   case k, node at (x, y) metres: A = k * 1e-3 * (2 x + y)   (real part)
//                                  imaginary part and time derivative: k * 1e-3 * x
#pragma once

#include <string>

namespace samples {

// The potential of case k at (x, y) metres, and its second list (imaginary
// part, time derivative).
float solved_potential(int k, float x, float y);
float solved_second(int k, float x, float y);

// Writes NAME.elf (NAME = path without ".elf") solved with kind ncle in
// `cases` cases, order 1 or 2; for kind 50 also NAMEc.plt and NAMEt.plt.
// False if a file cannot be written.
bool write_solved(const std::string& path, int ncle, int cases, int order = 1);
// The same on a grid of nx x ny quadrilaterals over 40 x 30 mm (the plate is 4 x 3).
bool write_solved(const std::string& path, int ncle, int cases, int order, int nx, int ny);

} // namespace samples
