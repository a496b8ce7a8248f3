#include "numfmt.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace common {

namespace {

// A negative width gives an empty string rather than a huge size wrapped by the cast.
std::string stars(int w) { return std::string(static_cast<std::size_t>(w > 0 ? w : 0), '*'); }

std::string right(const std::string& s, int w)
{
    // Text wider than w is never cut: the whole field turns to stars, e.g. right("12345", 4) is
    // "****".
    if (static_cast<int>(s.size()) > w) return stars(w);
    return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

} // namespace

std::string fmt_e(double v, int w, int d)
{
    if (w <= 0) return {};
    if (!std::isfinite(v)) return right(std::isnan(v) ? "NaN" : (v < 0 ? "-Infinity" : "Infinity"), w);
    if (d < 1) return stars(w);

    // signbit alone would print negative zero as -0.000; the v != 0 test keeps zero unsigned.
    const bool neg = std::signbit(v) && v != 0.0;
    std::string digits;
    int exp10 = 0;
    if (v == 0.0) {
        digits.assign(static_cast<std::size_t>(d), '0');
    } else {
        // d significant digits, correctly rounded from the exact binary value.
        char buf[512];
        std::snprintf(buf, sizeof buf, "%.*e", d - 1, std::fabs(v));
        const char* p = buf;
        for (; *p && *p != 'e'; ++p)
            if (std::isdigit(static_cast<unsigned char>(*p))) digits.push_back(*p);
        // The scan stops at 'e', so atoi reads the signed exponent after it; e.g. 1234.56 with d =
        // 4 prints 1.235e+03, giving digits 1235 and exp10 4, the field 0.1235E+04.
        exp10 = std::atoi(p + 1) + 1;  // d.ddd e x  ==  0.dddd e x+1
    }

    std::string expo;
    const int ae = std::abs(exp10);
    char eb[16];
    // Three-digit exponents drop the letter so the field keeps the same width: 1e-120 with d = 4
    // becomes 0.1000-119.
    if (ae <= 99)
        std::snprintf(eb, sizeof eb, "E%c%02d", exp10 < 0 ? '-' : '+', ae);
    else if (ae <= 999)
        std::snprintf(eb, sizeof eb, "%c%03d", exp10 < 0 ? '-' : '+', ae);
    else
        return stars(w);
    expo = eb;

    std::string body = "." + digits + expo;
    std::string full = std::string(neg ? "-" : "") + "0" + body;
    // The leading 0 goes only when the full form does not fit; e.g. -0.1235E+04 (11 characters) in
    // w = 10 becomes -.1235E+04, and in w = 9 right() turns it to stars.
    if (static_cast<int>(full.size()) <= w) return right(full, w);
    std::string shortf = std::string(neg ? "-" : "") + body;
    return right(shortf, w);
}

std::string fmt_f(double v, int w, int d)
{
    if (w <= 0) return {};
    if (!std::isfinite(v)) return right(std::isnan(v) ? "NaN" : (v < 0 ? "-Infinity" : "Infinity"), w);
    char buf[512];
    // The # flag keeps the point with no decimals, so 5 with d = 0 prints "5."; a negative d is
    // taken as 0.
    std::snprintf(buf, sizeof buf, "%#.*f", d < 0 ? 0 : d, v);  // F w.0 keeps its point
    std::string s = buf;
    // E.g. 0.25 with w = 3, d = 2 becomes .25 and -0.25 with w = 4 becomes -.25; text that still
    // does not fit becomes stars in right().
    if (static_cast<int>(s.size()) > w) {
        // Drop the optional leading zero of "0.ddd" / "-0.ddd".
        if (s.rfind("0.", 0) == 0)
            s.erase(0, 1);
        else if (s.rfind("-0.", 0) == 0)
            s.erase(1, 1);
    }
    return right(s, w);
}

std::string fmt_i(long v, int w)
{
    if (w <= 0) return {};
    return right(std::to_string(v), w);
}

// The leading blank separates the number from the text it is appended to, as in ask_int's range
// message.
std::string free_i(long v) { return " " + std::to_string(v); }

std::string free_r(float v)
{
    char buf[64];
    // to_chars with no format gives the shortest text that reads back to the same value, so 0.1f
    // prints as 0.1 rather than its full float expansion.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return " " + std::string(buf, r.ptr);
}

std::string free_r(double v)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return " " + std::string(buf, r.ptr);
}

namespace {

bool is_sep(char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r'; }

// Splits the next token off a free-form line.
bool next_token(std::string_view& s, std::string& tok)
{
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
    // One comma may stand between two numbers, with blanks around it.
    if (i < s.size() && s[i] == ',') {
        ++i;
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
    }
    std::size_t j = i;
    while (j < s.size() && !is_sep(s[j])) ++j;
    // An empty rest of line, or a lone comma, gives no token, which makes read_free fail for want
    // of numbers.
    if (j == i) return false;
    tok.assign(s.substr(i, j - i));
    s.remove_prefix(j);
    return true;
}

// A real in the forms a user types: [sign] digits [. digits] [exponent], where
// the exponent letter is E or D in either case, or a sign alone.
template <class T>
bool parse_real(std::string tok, T& v)
{
    std::string t;
    std::size_t i = 0;
    // Only a sign, digits and one point are copied, so words such as inf or nan, which strtod
    // would take, are refused.
    if (i < tok.size() && (tok[i] == '+' || tok[i] == '-')) t.push_back(tok[i++]);
    std::size_t nd = 0;
    bool point = false;
    for (; i < tok.size(); ++i) {
        char c = tok[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            t.push_back(c);
            ++nd;
        } else if (c == '.' && !point) {
            point = true;
            t.push_back(c);
        } else {
            break;
        }
    }
    // At least one digit is required: ".", "-" or "+." alone are refused.
    if (nd == 0) return false;
    if (i < tok.size()) {
        char c = tok[i];
        if (c == 'e' || c == 'E' || c == 'd' || c == 'D') ++i;
        else if (c != '+' && c != '-') return false;
        std::string ex;
        if (i < tok.size() && (tok[i] == '+' || tok[i] == '-')) ex.push_back(tok[i++]);
        std::size_t ne = 0;
        for (; i < tok.size() && std::isdigit(static_cast<unsigned char>(tok[i])); ++i, ++ne) ex.push_back(tok[i]);
        if (ne == 0 || i != tok.size()) return false;
        t += "e" + ex;
    }
    const char* b = t.c_str();
    char* e = nullptr;
    // The size of T picks strtof or strtod at compile time, so a float is rounded once from the
    // text.
    if constexpr (sizeof(T) == sizeof(float))
        v = std::strtof(b, &e);
    else
        v = std::strtod(b, &e);
    // A number too large for its type reads as an infinity: it is not a
    // number the programs can compute with, so the answer is unreadable.
    return e && *e == '\0' && std::isfinite(v);
}

bool parse_int(const std::string& tok, int& v)
{
    std::size_t i = 0;
    if (i < tok.size() && (tok[i] == '+' || tok[i] == '-')) ++i;
    if (i == tok.size()) return false;
    for (std::size_t k = i; k < tok.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(tok[k]))) return false;
    // A leading '+' is skipped by hand because from_chars takes '-' but not '+'.
    const char* b = tok.c_str() + (tok[0] == '+' ? 1 : 0);
    auto r = std::from_chars(b, tok.c_str() + tok.size(), v);
    // A value outside the range of int makes from_chars report an error, so it is refused rather
    // than wrapped.
    return r.ec == std::errc{} && r.ptr == tok.c_str() + tok.size();
}

template <class T, class P>
bool read_free_n(std::string_view line, T* out, int n, P parse)
{
    std::string tok;
    for (int k = 0; k < n; ++k) {
        // Stops at the first missing or unreadable token; out[0..k-1] keep the values already
        // parsed.
        if (!next_token(line, tok)) return false;
        if (!parse(tok, out[k])) return false;
    }
    return true;
}

} // namespace

bool read_free(std::string_view line, float* out, int n)
{
    return read_free_n(line, out, n, [](const std::string& t, float& v) { return parse_real(t, v); });
}
bool read_free(std::string_view line, double* out, int n)
{
    return read_free_n(line, out, n, [](const std::string& t, double& v) { return parse_real(t, v); });
}
bool read_free(std::string_view line, int* out, int n)
{
    return read_free_n(line, out, n, parse_int);
}

std::string field(std::string_view line, int col, int width)
{
    std::string f(static_cast<std::size_t>(width > 0 ? width : 0), ' ');
    for (int k = 0; k < width; ++k) {
        // col is 1-based; a position past the line's end, or a CR or LF, stays blank, e.g.
        // field("AB", 2, 3) is "B  ".
        std::size_t p = static_cast<std::size_t>(col - 1 + k);
        if (p < line.size() && line[p] != '\r' && line[p] != '\n') f[static_cast<std::size_t>(k)] = line[p];
    }
    return f;
}

bool read_field_real(std::string_view fld, int implied, float& v)
{
    std::string s;
    for (char c : fld)
        if (c != ' ' && c != '\t') s.push_back(c);
    if (s.empty()) {
        v = 0.0f;
        return true;
    }
    // Mantissa part (sign, digits, optional point) and exponent part.
    std::size_t i = 0;
    std::string sign;
    if (s[i] == '+' || s[i] == '-') sign = s[i++];
    std::string ip, fp;
    bool point = false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (std::isdigit(static_cast<unsigned char>(c))) (point ? fp : ip).push_back(c);
        else if (c == '.' && !point) point = true;
        else break;
    }
    if (ip.empty() && fp.empty()) return false;
    long exp10 = 0;
    if (i < s.size()) {
        char c = s[i];
        // Besides E and D this also takes Q as the exponent letter, which read_free does not.
        if (c == 'e' || c == 'E' || c == 'd' || c == 'D' || c == 'q' || c == 'Q') ++i;
        else if (c != '+' && c != '-') return false;
        int es = 1;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) es = (s[i++] == '-') ? -1 : 1;
        std::size_t ne = 0;
        long ev = 0;
        for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i, ++ne)
            if (ev < 100000) ev = ev * 10 + (s[i] - '0');
        if (ne == 0 || i != s.size()) return false;
        exp10 = es * ev;
    }
    // With implied = 4, "1000" gets exp10 -4 and reads 0.1, and "12E2" reads 12e-2 = 0.12; a
    // written point cancels the implied decimals.
    if (!point) exp10 -= implied;  // the last `implied` digits are decimals
    // An empty integer part gets a 0, so ".5" becomes "0.5e0".
    std::string t = sign + (ip.empty() ? "0" : ip) + "." + fp + "e" + std::to_string(exp10);
    char* e = nullptr;
    v = std::strtof(t.c_str(), &e);
    return e && *e == '\0' && std::isfinite(v);  // beyond a 32-bit float: unreadable
}

bool read_field_int(std::string_view fld, int& v)
{
    std::string s;
    for (char c : fld)
        if (c != ' ' && c != '\t') s.push_back(c);
    if (s.empty()) {
        v = 0;
        return true;
    }
    // parse_int's sign and digit checks apply to the field with its blanks removed.
    return parse_int(s, v);
}

} // namespace common
