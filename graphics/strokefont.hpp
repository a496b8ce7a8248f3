// The built-in stroke font of the kernel: one monospaced font of polylines
// for the printable ASCII characters, used for every font number the device
// does not draw itself.
//
// Glyphs are designed in font units: baseline 0, cap height 9 (one character
// height), x-height 6, descenders to -3, tallest marks to 10; each character
// takes a cell 9 units wide with the glyph centred in it.
#pragma once

#include <vector>

namespace gks::strokefont {

constexpr float cap = 9.0f;       // font units per character height
constexpr float cell = 9.0f;      // width of a character cell
constexpr float top = 10.0f;      // top line
constexpr float half = 4.5f;      // half line
constexpr float bottom = -3.0f;   // bottom line

struct Stroke {
    std::vector<float> x, y;      // one polyline, in font units within its cell
};

// The strokes of a character; none for a blank, a control character or a
// character outside printable ASCII.
const std::vector<Stroke>& glyph(unsigned char c);

} // namespace gks::strokefont
