// Fixed-format number text: the field forms used by every message, listing
// and library file of the suite, written and read in one place.
#pragma once

#include <string>
#include <string_view>

namespace common {

// E w.d: mantissa 0.d...d, the letter E, a sign and two exponent digits,
// right-aligned in w columns.  The leading 0 is dropped when the field is one
// column short; a value that still does not fit fills the field with '*'.
// Exponents beyond two digits take the form 0.d...d+xxx (no letter).
std::string fmt_e(double v, int w, int d);

// F w.d: fixed point with d decimals, right-aligned in w columns (the leading
// 0 of a value below 1 is dropped when that makes it fit), else '*'.
std::string fmt_f(double v, int w, int d);

// I w: integer right-aligned in w columns, else '*'.
std::string fmt_i(long v, int w);

// Free-form output of messages: a number preceded by one blank.  Integers in
// decimal, reals in their shortest exact decimal form.
std::string free_i(long v);
std::string free_r(float v);
std::string free_r(double v);

// Free-form input: n numbers separated by blanks or commas at the start of a
// line (further text after them is ignored).  False, with the outputs partly
// written, when the line does not hold n readable numbers; a real beyond the
// range of its type (1e39 for a float) is not readable.
bool read_free(std::string_view line, float* out, int n);
bool read_free(std::string_view line, double* out, int n);
bool read_free(std::string_view line, int* out, int n);
// One number: the common case of a prompt that reads a single value.
inline bool read_free(std::string_view line, float& v) { return read_free(line, &v, 1); }
inline bool read_free(std::string_view line, double& v) { return read_free(line, &v, 1); }
inline bool read_free(std::string_view line, int& v) { return read_free(line, &v, 1); }

// Columns col..col+width-1 (1-based) of a line, blank-padded when the line is
// shorter: the fixed-width fields of the files and answers.
std::string field(std::string_view line, int col, int width);

// A fixed-width real field as the library files write it: blanks are ignored,
// an all-blank field reads as 0, and a number written without a decimal point
// has its last `implied` digits taken as decimals (1000 reads as 0.1 with 4).
// False when the field is not a number or lies beyond the range of a float.
bool read_field_real(std::string_view fld, int implied, float& v);
// A fixed-width integer field: blanks ignored, all blank reads as 0.
bool read_field_int(std::string_view fld, int& v);

} // namespace common
