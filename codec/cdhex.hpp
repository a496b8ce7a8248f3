// The hexadecimal text form of numbers in the problem file.
//
// A 32-bit float is written as 8 upper-case hex digits: a 24-bit two's
// complement mantissa M (6 digits) and an 8-bit two's complement binary
// exponent E (2 digits), value M / 2^23 * 2^E.  A 32-bit integer is written as
// 5 hex digits of a 20-bit two's complement number.  Values are packed nine
// reals or fourteen integers to a 72-column line ending in CR LF.
//
// A group of values written by one call starts on a fresh line and ends with a
// complete line; it must be read back by one call with the same count.
#pragma once

#include "common/table.hpp"

#include <iosfwd>

namespace codec {

constexpr int i2p19 = 524288;
constexpr int i2p20 = 1048576;
constexpr int i2p23 = 8388608;
constexpr int i2p24 = 16777216;

// Powers of two: app2(k) = 2^(k-1), apm2(k) = 2^-k for k = 1..126; entries
// 127 and 128 stay 0, which makes the exponent fields 7E..81 decode to 0.
struct puiss2_block {
    common::Vec1<float> app2{128};
    common::Vec1<float> apm2{128};
};
// The streams the readers and writers use.
struct ninout_block {
    std::istream* nin = nullptr;
    std::ostream* nout = nullptr;
};
// Flags of the last lechr/lechi call.  ibad tells why a group was refused
// although its lines could be read: a field holding a character that is not
// a hex digit (bad_digit), or a header line where a data line should be
// (bad_header).
constexpr int bad_digit = 1;
constexpr int bad_header = 2;
struct lerr_block {
    int ierr = 0;
    int iend = 0;
    int ibad = 0;
};

extern puiss2_block puiss2;
extern ninout_block ninout;
extern lerr_block lerr;

// Selects the stream to read from / write to, and fills the power tables.
void hinin(std::istream& ndisq);
void hinout(std::ostream& ndisq);

// Writers.  tab/itab point at the first of n values.
void afhrt(const float* tab, int n);
void afhr1(float v1);
void afhr2(float v1, float v2);
void afhr3(float v1, float v2, float v3);
void afhr4(float v1, float v2, float v3, float v4);
void afhr5(float v1, float v2, float v3, float v4, float v5);
void afhit(const int* itab, int n);
void afhi1(int k1);
void afhi2(int k1, int k2);
void afhi3(int k1, int k2, int k3);
void afhi4(int k1, int k2, int k3, int k4);
void afhi5(int k1, int k2, int k3, int k4, int k5);
void afhi6(int k1, int k2, int k3, int k4, int k5, int k6);

// Readers: n values into tab/itab.  Afterwards ilerr() and ilend() tell
// whether a read failed or met the end of the file, and ilbad() whether a
// line did not hold the values (see lerr_block); each stops the call at once.
void lechr(float* tab, int n);
void lechi(int* itab, int n);
int ilerr();
int ilend();
int ilbad();

// Field conversions.  relhex puts the low nc hex digits of ia (non-negative)
// into ch[0..nc-1], most significant first.  hexrel and hexint return false,
// leaving the value as it was, when a character of the field is not a hex
// digit (upper or lower case); every value they decode is finite.
void relhex(char* ch, int nc, int ia);
bool hexrel(const char* ch, float& a);
bool hexint(const char* ch, int& ia);

// The 8-character text of one real and the 5-character text of one integer,
// exactly as the writers lay them out.
void encode_real(float a, char* ch8);
void encode_int(int ia, char* ch5);

} // namespace codec
