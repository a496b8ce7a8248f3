// nmcalc: the figures the post-processor shows on its numerical screens
// (energy, inductance, flux, flux linkage, forces, torque, point values,
// samples along a line) computed for a solved problem without a window and
// written as CSV or JSON.  Every figure comes from the post-processor's own
// operations on the case it loaded; this program only parses the queries
// and lays the numbers out.
#pragma once

#include "post/nmpost.hpp"

#include <string>
#include <vector>

namespace nmcalc {

// One number of a result: its column name, unit and value.
struct Value {
    std::string name, unit;
    double v = 0.0;
};

// What one query gave: its numbers, or the reason it gave none; a table
// of rows (samples along a line) goes to a file of its own.
struct Result {
    std::string label;                   // the column prefix
    std::string query;                   // the query as written
    std::vector<Value> values;
    std::string error;                   // empty when the query was answered
    std::vector<std::string> notes;      // what the figures assume
    std::vector<std::string> columns;    // the table's column headers (name (unit))
    std::vector<std::vector<double>> rows;
    std::string table_file;              // where the table was written
};

// The loaded case: the post-processor's descriptors and the frequency of a
// complex case.
struct Case {
    post::Run r;
    float freq = 0.0f;
};

// ---- queries (queries.cpp) ----
// Answers one query "[label=]kind[:arguments]" on the loaded case.
Result evaluate(const Case& c, const std::string& query);
// The query kinds with their arguments, for the usage text.
extern const char* query_help;

// ---- output (output.cpp) ----
// One header line naming every column "label.name (unit)" and one line of
// values; a query without an answer leaves its columns empty.
std::string csv_text(const std::vector<Result>& results);
std::string json_text(const std::string& problem, const Case& c, const std::vector<Result>& results);
// A table of a result as CSV text.
std::string table_csv(const Result& r);
// A number as the shortest text that reads back to the same float.
std::string number(double v);

} // namespace nmcalc
