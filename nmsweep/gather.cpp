// The points' results gathered into one CSV (the parameters, then the
// results), and a graph of each result against the first parameter.
#include "nmsweep.hpp"

#include "common/textfile.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace nmsweep {

namespace fs = std::filesystem;

// Splits on commas outside quotes. Inside quotes a doubled quote is one literal quote and commas
// and CR are kept; outside quotes CR is dropped. Example: a,"b,""c""" gives a and b,"c". The
// result always holds at least one field, so an empty line gives one empty field.
std::vector<std::string> csv_fields(const std::string& line)
{
    std::vector<std::string> f;
    std::string cur;
    bool quote = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quote) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') cur += '"', ++i;
            else if (c == '"') quote = false;
            else cur += c;
        } else if (c == '"') {
            // A quote in the middle of a field also opens quoting: x"y,z" gives the single field
            // xy,z.
            quote = true;
        } else if (c == ',') {
            f.push_back(cur);
            cur.clear();
        } else if (c != '\r') {
            cur += c;
        }
    }
    f.push_back(cur);
    return f;
}

namespace {

// Each field goes through common::csv_field and the fields are joined by commas, with no trailing
// separator.
std::string joined(const std::vector<std::string>& f)
{
    std::string t;
    for (std::size_t i = 0; i < f.size(); ++i) t += (i ? "," : "") + common::csv_field(f[i]);
    return t;
}

// A file name for a column: letters, digits, _ . and - kept.
std::string file_name(const std::string& col)
{
    std::string n;
    // Only the text before " (" is used: "Torque (N m)" gives "Torque" and "B/H" gives "B_H".
    for (char c : col.substr(0, col.find(" ("))) n += std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' ? c : '_';
    return n;
}

} // namespace

// Points are numbered from 1 in the order of pts. A point that is not done counts as failed when
// its folder states a reason and as missing otherwise. A done point gives one row built from the
// first two lines of its result.csv. The first accepted point fixes the result columns, and later
// points with other headers are counted as failed. why is set only when results.csv cannot be
// written, and the counts are returned in every case.
Gathered gather(const std::string& out, const Sweep& s, const std::vector<Point>& pts, std::string& why)
{
    Gathered g;
    std::vector<std::string> head;
    for (const Param& p : s.params) head.push_back(p.name);
    std::vector<std::string> columns;
    std::string rows;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        const std::string d = point_dir(out, n);
        if (!point_done(out, n, s, pts[i])) {
            const std::string f = failure(out, n);
            std::string vals;
            // The parameter values for the message, such as "L=10, I=2".
            for (std::size_t k = 0; k < s.params.size(); ++k) vals += (k ? ", " : "") + s.params[k].name + "=" + pts[i][k];
            if (!f.empty()) {
                ++g.failed;
                g.messages.push_back("point " + std::to_string(n) + " (" + vals + ") in " + d + " failed: " + f);
            } else {
                ++g.missing;
                g.messages.push_back("point " + std::to_string(n) + " (" + vals + ") in " + d + " has no result");
            }
            continue;
        }
        std::ifstream f(d + "/result.csv", std::ios::binary);
        std::string h, v;
        // Lines after the second are ignored.
        std::getline(f, h);
        std::getline(f, v);
        const std::vector<std::string> hc = csv_fields(h), vc = csv_fields(v);
        if (hc.size() != vc.size()) {
            ++g.failed;
            g.messages.push_back("point " + std::to_string(n) + " in " + d + ": result.csv is not one header and one row");
            continue;
        }
        if (columns.empty()) columns = hc;
        else if (hc != columns) {
            ++g.failed;
            g.messages.push_back("point " + std::to_string(n) + " in " + d + ": its result columns differ from the others'");
            continue;
        }
        // The row holds the point's parameter values and then its results, in the same order as
        // head.
        std::vector<std::string> row = pts[i];
        row.insert(row.end(), vc.begin(), vc.end());
        rows += joined(row) + "\n";
        ++g.done;
    }
    // When no point was accepted, the header holds only the parameter names.
    head.insert(head.end(), columns.begin(), columns.end());
    if (!write_atomic((fs::path(out) / "results.csv").string(), joined(head) + "\n" + rows))
        why = out + "/results.csv cannot be written";
    return g;
}

bool plot(const std::string& out, const Sweep& s, std::string& why)
{
    // Reads results.csv back from the file, so the first params.size() fields of each row are
    // parameters and the rest are results, as gather wrote them.
    std::ifstream f((fs::path(out) / "results.csv").string(), std::ios::binary);
    std::string line;
    if (!std::getline(f, line)) {
        why = out + "/results.csv cannot be read";
        return false;
    }
    const std::vector<std::string> head = csv_fields(line);
    std::vector<std::vector<std::string>> rows;
    while (std::getline(f, line))
        if (!line.empty()) rows.push_back(csv_fields(line));
    const std::size_t np = s.params.size();
    // There must be at least one row and at least one result column.
    if (rows.empty() || head.size() <= np) {
        why = "no results to plot";
        return false;
    }
    // One curve per combination of the parameters after the first.
    std::map<std::string, std::vector<const std::vector<std::string>*>> curves;
    // order keeps the keys in the order rows first give them, so curve k matches data file k; the
    // map alone would sort the keys. With a single parameter every key is empty, which gives one
    // curve titled by the column name.
    std::vector<std::string> order;
    for (const auto& r : rows) {
        std::string key;
        for (std::size_t k = 1; k < np; ++k) key += (k > 1 ? ", " : "") + s.params[k].name + "=" + r[k];
        if (!curves.count(key)) order.push_back(key);
        // The pointers stay valid because rows is not changed after this loop.
        curves[key].push_back(&r);
    }
    const fs::path dir = fs::path(out) / "plots";
    fs::create_directories(dir);
    std::string script = "set terminal pngcairo size 800,560 noenhanced\nset grid\nset key outside bottom center horizontal\n";
    for (std::size_t c = np; c < head.size(); ++c) {
        const std::string name = file_name(head[c]);
        std::string plots;
        for (std::size_t k = 0; k < order.size(); ++k) {
            // One data file per column and curve, e.g. Torque_2.dat.
            const std::string data = (dir / (name + "_" + std::to_string(k + 1) + ".dat")).string();
            std::string t;
            for (const auto* r : curves[order[k]])
                if (!(*r)[c].empty()) t += (*r)[0] + " " + (*r)[c] + "\n";
            write_atomic(data, t);
            plots += std::string(k ? ", " : "") + "'" + data + "' using 1:2 with linespoints title '" +
                     (order[k].empty() ? head[c] : order[k]) + "'";
        }
        // noenhanced makes gnuplot print titles literally, so underscores in names stay as they
        // are.
        script += "set output '" + (dir / (name + ".png")).string() + "'\n";
        script += "set xlabel '" + head[0] + "'\nset ylabel '" + head[c] + "'\nset title '" + head[c] + " against " +
                  head[0] + "'\n";
        script += "plot " + plots + "\n";
    }
    const std::string gp = (dir / "plots.gp").string();
    write_atomic(gp, script);
    const std::string cmd = "gnuplot '" + gp + "' > '" + (dir / "gnuplot.log").string() + "' 2>&1";
    // Any nonzero status from the shell counts as failure, and gnuplot's output is kept in
    // gnuplot.log.
    if (std::system(cmd.c_str()) != 0) {
        why = "gnuplot failed (is it installed?): see " + (dir / "gnuplot.log").string();
        return false;
    }
    return true;
}

} // namespace nmsweep
