#include "cdhex.hpp"

#include "common/textfile.hpp"

#include <cmath>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

namespace codec {

puiss2_block puiss2;
ninout_block ninout;
lerr_block lerr;

namespace {

void fill_powers()
{
    auto& app2 = puiss2.app2;
    auto& apm2 = puiss2.apm2;
    app2(1) = 1.0f;
    apm2(1) = 0.5f;
    for (int k = 2; k <= 126; ++k) {
        app2(k) = 2.0f * app2(k - 1);
        apm2(k) = (1.0f / app2(k)) / 2.0f;
    }
    app2(127) = app2(128) = 0.0f;
    apm2(127) = apm2(128) = 0.0f;
}

// The value of a hex digit, or -1 for any other character (a blank, a
// letter beyond F, a damaged byte): such a field is not a number.
int digit_value(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The n hex digits at ch as a number; false when one is not a hex digit.
bool hex_digits(const char* ch, int n, int& v)
{
    v = 0;
    for (int k = 0; k < n; ++k) {
        const int d = digit_value(ch[k]);
        if (d < 0) return false;
        v = v * 16 + d;
    }
    return true;
}

constexpr int line_width = 72;

} // namespace

void hinin(std::istream& ndisq)
{
    ninout.nin = &ndisq;
    fill_powers();
}

void hinout(std::ostream& ndisq)
{
    ninout.nout = &ndisq;
    fill_powers();
}

void relhex(char* ch, int nc, int ia)
{
    for (int pos = nc; pos >= 1; --pos) {
        int dig = ia % 16;
        ch[pos - 1] = static_cast<char>(dig <= 9 ? '0' + dig : 'A' + dig - 10);
        ia /= 16;
    }
}

void encode_real(float a, char* ch8)
{
    const auto& app2 = puiss2.app2;
    const auto& apm2 = puiss2.apm2;
    int ir = 0;
    int iexp = 0;
    // The format holds magnitudes from 2^-127 up to, not including, 2^125.
    // Callers keep to that; anything else (infinities, NaN, overflow) is
    // written as the nearest value the format holds, or 0, rather than read
    // past the power tables.
    if (std::isnan(a)) a = 0.0f;
    if (std::fabs(a) >= app2(126)) a = std::copysign(std::nextafter(app2(126), 0.0f), a);
    if (a != 0.0f && std::fabs(a) < apm2(126) / 2.0f) a = 0.0f;
    if (a != 0.0f) {
        int k = 1;
        float a24 = 0.0f;
        if (a >= 0.5f) {
            while (!(app2(k) > a)) ++k;
            iexp = k - 1;
            a24 = a / app2(k);
        } else if (a > 0.0f) {
            while (!(a >= apm2(k) / 2.0f)) ++k;
            iexp = 256 - k;
            a24 = a / apm2(k);
        } else if (a < -0.5f) {
            while (!(a >= -app2(k))) ++k;
            iexp = k - 1;
            a24 = a / app2(k);
        } else {
            while (!(-apm2(k) / 2.0f > a)) ++k;
            iexp = 256 - k;
            a24 = a / apm2(k);
        }
        ir = static_cast<int>(app2(24) * a24);
        if (a < 0.0f) ir += i2p24;
    }
    relhex(ch8, 6, ir);
    relhex(ch8 + 6, 2, iexp);
}

void encode_int(int ia, char* ch5)
{
    if (ia < 0) ia += i2p20;
    relhex(ch5, 5, ia);
}

bool hexrel(const char* ch, float& a)
{
    const auto& app2 = puiss2.app2;
    const auto& apm2 = puiss2.apm2;
    int i24 = 0;
    int iexp = 0;
    if (!hex_digits(ch, 6, i24) || !hex_digits(ch + 6, 2, iexp)) return false;
    if (i24 >= i2p23) i24 -= i2p24;
    const float a24 = static_cast<float>(i24) / app2(24);
    // |a24| <= 1 and the factor is at most 2^125: the value is always finite.
    // The exponents 7E..81 fall on the zero entries of the tables.
    a = a24 * (iexp <= 127 ? app2(iexp + 1) : apm2(256 - iexp));
    return true;
}

bool hexint(const char* ch, int& ia)
{
    int v = 0;
    if (!hex_digits(ch, 5, v)) return false;
    if (v >= i2p19) v -= i2p20;
    ia = v;
    return true;
}

void afhrt(const float* tab, int n)
{
    char ligne[line_width];
    for (int i = 1; i <= n; ++i) {
        int iplac = 8 * ((i - 1) % 9) + 1;
        if (iplac == 1) std::fill(ligne, ligne + line_width, ' ');
        encode_real(tab[i - 1], ligne + iplac - 1);
        if (iplac == 65 || i == n) common::put_line(*ninout.nout, std::string_view(ligne, line_width));
    }
}

void afhr1(float v1) { afhrt(&v1, 1); }
void afhr2(float v1, float v2) { const float t[] = {v1, v2}; afhrt(t, 2); }
void afhr3(float v1, float v2, float v3) { const float t[] = {v1, v2, v3}; afhrt(t, 3); }
void afhr4(float v1, float v2, float v3, float v4) { const float t[] = {v1, v2, v3, v4}; afhrt(t, 4); }
void afhr5(float v1, float v2, float v3, float v4, float v5)
{
    const float t[] = {v1, v2, v3, v4, v5};
    afhrt(t, 5);
}

void afhit(const int* itab, int n)
{
    char ligne[line_width];
    for (int i = 1; i <= n; ++i) {
        int iplac = 5 * ((i - 1) % 14) + 1;
        if (iplac == 1) std::fill(ligne, ligne + line_width, ' ');
        encode_int(itab[i - 1], ligne + iplac - 1);
        if (iplac == 66 || i == n) common::put_line(*ninout.nout, std::string_view(ligne, line_width));
    }
}

void afhi1(int k1) { afhit(&k1, 1); }
void afhi2(int k1, int k2) { const int t[] = {k1, k2}; afhit(t, 2); }
void afhi3(int k1, int k2, int k3) { const int t[] = {k1, k2, k3}; afhit(t, 3); }
void afhi4(int k1, int k2, int k3, int k4) { const int t[] = {k1, k2, k3, k4}; afhit(t, 4); }
void afhi5(int k1, int k2, int k3, int k4, int k5) { const int t[] = {k1, k2, k3, k4, k5}; afhit(t, 5); }
void afhi6(int k1, int k2, int k3, int k4, int k5, int k6)
{
    const int t[] = {k1, k2, k3, k4, k5, k6};
    afhit(t, 6);
}

namespace {

// Reads the next line as 72 columns (blank-padded, longer lines cut); sets
// the flags and returns false when the read fails or meets the end, or when
// the line is a block header: a group never runs on into the next block.
bool read_ligne(std::string& ligne)
{
    std::istream& in = *ninout.nin;
    if (!common::get_line(in, ligne)) {
        if (in.bad()) lerr.ierr = 1;
        else lerr.iend = 1;
        return false;
    }
    if (!ligne.empty() && ligne[0] == '*') {
        lerr.ibad = bad_header;
        return false;
    }
    ligne.resize(line_width, ' ');
    return true;
}

template <class T, class Decode>
void read_group(T* tab, int n, int width, int per_line, Decode decode)
{
    lerr.ierr = 0;
    lerr.iend = 0;
    lerr.ibad = 0;
    if (n <= 0) return;
    std::string ligne;
    if (!read_ligne(ligne)) return;
    const int last = width * (per_line - 1) + 1;
    for (int i = 1; i <= n; ++i) {
        int iplac = width * ((i - 1) % per_line) + 1;
        // A blank padding a short line is not a digit either: a line that
        // holds fewer values than the group needs is refused.
        if (!decode(ligne.data() + iplac - 1, tab[i - 1])) {
            // The last line of a file cut short ends without its line end:
            // that is the end of the file inside the group, not damage.
            if (ninout.nin->eof()) lerr.iend = 1;
            else lerr.ibad = bad_digit;
            return;
        }
        if (iplac == last && i < n && !read_ligne(ligne)) return;
    }
}

} // namespace

void lechr(float* tab, int n) { read_group(tab, n, 8, 9, hexrel); }
void lechi(int* itab, int n) { read_group(itab, n, 5, 14, hexint); }

int ilerr() { return lerr.ierr; }
int ilend() { return lerr.iend; }
int ilbad() { return lerr.ibad; }

} // namespace codec
