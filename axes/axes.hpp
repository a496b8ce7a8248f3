// XY graphs with automatically scaled axes: the data range, neat limits and
// tick intervals, the frame with major and minor ticks, a dotted grid, the
// tick labels (with a common power of ten when they would be too wide) and
// the curve.  It works on a virtual page in raster units, with a pen, in the
// style of a storage-tube terminal.
#pragma once

#include "common/table.hpp"

#include <string>
#include <string_view>

namespace axes {

// The parameter table: 80 items, 1-based.  Entries 2, 3, 4 are the bases of
// the common, horizontal-axis and vertical-axis sections (8, 17, 45); item k
// of a section lives at base + k.
struct tkgkcm_block {
    common::Vec1<float> t{80};
};
extern tkgkcm_block tkgkcm;

constexpr int base_common = 8;
constexpr int base_x = 17;
constexpr int base_y = 45;

// Item k of an axis section (base_x or base_y).
float item(int base, int k);
// Guarded write: indices 6 or below, or above 80, are ignored.
void setcmn(int index, float value);

// ---- the graph's interface ----
void tkinit(float w, float h);
void nlimx(float a, float b);
void nlimy(float a, float b);
void tkchck(int n, const float* x, const float* y);
void tkdisp(int n, const float* x, const float* y);

// ---- pieces, for the tests ----
float rnddn(float v, float s);
float rndup(float v, float s);
// Smallest entry of the nice-number table not below v, from position i
// (updated to the entry's position).
float fsupe(float v, int& i);
void chkmnx(int base, int n, const float* v);
void labopt(int base);
void maxlab(int base);
void ticset(int base);
// A label value formatted into its width (decimals, width of the axis).
std::string label_text(float value, int width, int decimals);

// ---- the pen, in page units ----
void posabs(float x, float y);
void desabs(float x, float y);
void posrel(float dx, float dy);
void outcha(char c);
void outstr(int n, std::string_view s);

} // namespace axes
