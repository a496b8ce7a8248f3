// The results laid out: CSV (a header naming each column with its unit,
// then the values) or JSON.
#include "nmcalc.hpp"

#include "common/textfile.hpp"

#include <cmath>
#include <cstdio>

namespace nmcalc {

// Non-finite values give empty text, which csv_text leaves as an empty field and json_number turns
// into null.
std::string number(double v)
{
    if (!std::isfinite(v)) return "";
    // Every figure is a 32-bit float: nine significant digits read back to it.
    char b[40];
    std::snprintf(b, sizeof b, "%.9g", v);
    return b;
}

namespace {

std::string json_string(const std::string& s)
{
    std::string q = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') q += '\\';
        if (static_cast<unsigned char>(c) < 0x20) {
            char b[8];
            std::snprintf(b, sizeof b, "\\u%04x", c);
            q += b;
            continue;
        }
        q += c;
    }
    return q + "\"";
}

// JSON has no NaN or infinity, so the empty text number gives for them is written as null.
std::string json_number(double v)
{
    const std::string s = number(v);
    return s.empty() ? "null" : s;
}

} // namespace

// Each value adds one field to both lines, so header field k always names row field k. A result
// with no values adds no columns at all.
std::string csv_text(const std::vector<Result>& results)
{
    std::string head, row;
    for (const Result& r : results)
        for (const Value& v : r.values) {
            // The comma goes onto both lines together, before every field but the first.
            if (!head.empty()) head += ",", row += ",";
            head += common::csv_field(r.label + "." + v.name + " (" + v.unit + ")");
            row += number(v.v);
        }
    return head + "\n" + row + "\n";
}

// The header comes from the result's columns, then one line per row; a non-finite number leaves
// its field empty.
std::string table_csv(const Result& r)
{
    std::string t;
    for (std::size_t i = 0; i < r.columns.size(); ++i) t += (i ? "," : "") + common::csv_field(r.columns[i]);
    t += "\n";
    for (const auto& row : r.rows) {
        for (std::size_t i = 0; i < row.size(); ++i) t += (i ? "," : "") + number(row[i]);
        t += "\n";
    }
    return t;
}

// Geometry is "axisymmetric" only when iaxe is 1, and order is the post-processor's ior. The
// error, notes, and columns/rows keys appear only when a result has them.
std::string json_text(const std::string& problem, const Case& c, const std::vector<Result>& results)
{
    std::string j = "{\n  \"problem\": " + json_string(problem) + ",\n";
    j += "  \"geometry\": \"" + std::string(c.r.iaxe == 1 ? "axisymmetric" : "plane") + "\",\n";
    j += "  \"order\": " + std::to_string(post::parm1.ior) + ",\n";
    j += "  \"results\": [";
    for (std::size_t i = 0; i < results.size(); ++i) {
        const Result& r = results[i];
        // The first result starts on its own line, and each later one follows a comma.
        j += i ? ",\n    {" : "\n    {";
        j += "\"label\": " + json_string(r.label) + ", \"query\": " + json_string(r.query);
        j += ", \"values\": {";
        for (std::size_t k = 0; k < r.values.size(); ++k) {
            const Value& v = r.values[k];
            j += (k ? ", " : "") + json_string(v.name) + ": {\"value\": " + json_number(v.v) +
                 ", \"unit\": " + json_string(v.unit) + "}";
        }
        j += "}";
        if (!r.error.empty()) j += ", \"error\": " + json_string(r.error);
        if (!r.notes.empty()) {
            j += ", \"notes\": [";
            for (std::size_t k = 0; k < r.notes.size(); ++k) j += (k ? ", " : "") + json_string(r.notes[k]);
            j += "]";
        }
        if (!r.columns.empty()) {
            j += ", \"columns\": [";
            for (std::size_t k = 0; k < r.columns.size(); ++k) j += (k ? ", " : "") + json_string(r.columns[k]);
            j += "], \"rows\": [";
            for (std::size_t k = 0; k < r.rows.size(); ++k) {
                j += k ? ", [" : "[";
                for (std::size_t m = 0; m < r.rows[k].size(); ++m) j += (m ? ", " : "") + json_number(r.rows[k][m]);
                j += "]";
            }
            j += "]";
        }
        j += "}";
    }
    j += "\n  ]\n}\n";
    return j;
}

} // namespace nmcalc
