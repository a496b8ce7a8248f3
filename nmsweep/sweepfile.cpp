// The sweep file: parameters, model, answers and queries; the points it
// makes; the placeholders of the templates.
//
//   name NAME                      the problem's name in each point folder ("model")
//   param NAME = V1, V2, ...       a list (commas or blanks)
//   param NAME = FROM : TO : STEP  a range, both ends included
//   table ... end                  rows of values, one per point, in the order of the parameters
//   model gmsh FILE ARGS...        a Gmsh model or mesh through nmmesh (ARGS: --scale, -setnumber ...)
//   model problem FILE.elf         a ready problem, copied into every folder
//   model nmgrid ... end           nmgrid's console answers (its window events in an events block)
//   events ... end
//   solve ... end                  nmstat's console answers
//   calc ... end                   nmcalc's queries, one a line
//   library FILE                   a read-only input linked into every folder (nmmat.dat by default)
// Lines starting with # outside the blocks are comments; block lines are
// taken as they stand (an empty line is an answer).
#include "nmsweep.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace nmsweep {

namespace fs = std::filesystem;

namespace {

// Strips spaces, tabs and carriage returns at both ends; an all-blank string becomes "".
std::string trim(const std::string& s)
{
    const std::size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Splits on any whitespace, so runs of blanks give no empty words.
std::vector<std::string> words(const std::string& s)
{
    std::vector<std::string> w;
    std::istringstream in(s);
    std::string x;
    while (in >> x) w.push_back(x);
    return w;
}

// The whole trimmed text must be one finite number: "2.5 " passes, but "2.5x", "" and overflowing
// values fail.
bool read_number(const std::string& s, double& v)
{
    const std::string t = trim(s);
    char* end = nullptr;
    v = std::strtod(t.c_str(), &end);
    return !t.empty() && *end == '\0' && std::isfinite(v);
}

// Ten significant digits hide rounding noise: 0.1 × 3 prints "0.3", not 0.30000000000000004.
// Negative zero prints as "0", so equal values give equal text.
std::string format(double v)
{
    char b[40];
    std::snprintf(b, sizeof b, "%.10g", v);
    return std::string(b) == "-0" ? "0" : b;
}

// Any colon makes the text a range; otherwise it is a list.
bool values(const std::string& text, std::vector<std::string>& out, std::string& why)
{
    out.clear();
    if (text.find(':') != std::string::npos) {
        std::vector<std::string> f;
        std::stringstream in(text);
        std::string x;
        while (std::getline(in, x, ':')) f.push_back(x);
        double a, b, h;
        if (f.size() != 3 || !read_number(f[0], a) || !read_number(f[1], b) || !read_number(f[2], h)) {
            why = "a range is FROM : TO : STEP";
            return false;
        }
        // A zero step, or one whose sign leads away from TO, is refused; the small tolerance lets
        // FROM equal TO give one value.
        if (h == 0.0 || (b - a) / h < -1e-9) {
            why = "the step of a range must go from FROM towards TO";
            return false;
        }
        // n is the number of whole steps that fit; the 1e-9 keeps a TO reached only up to
        // rounding. For 0:1:0.1 that is 10 steps, giving 11 values 0 … 1. For 0:1:0.3 it is 3
        // steps, giving 0, 0.3, 0.6, 0.9, so TO itself is left out.
        const double n = std::floor((b - a) / h + 1e-9);
        if (n > 100000) {
            why = "a range of more than 100000 values";
            return false;
        }
        // Each value is computed from FROM directly rather than by repeated adding, so rounding
        // does not build up along the range.
        for (int k = 0; k <= static_cast<int>(n); ++k) out.push_back(format(a + h * k));
        return true;
    }
    std::string t = text;
    // Commas count as blanks: "1, 2,3" gives 1, 2 and 3, and empty items vanish.
    for (char& c : t)
        if (c == ',') c = ' ';
    out = words(t);
    if (out.empty()) why = "a parameter without values";
    return !out.empty();
}

// Relative names are taken from dir, the sweep file's folder, and normalized; absolute names stay
// as they are.
std::string absolute(const std::string& dir, const std::string& f)
{
    fs::path p(f);
    return (p.is_absolute() ? p : fs::path(dir) / p).lexically_normal().string();
}

// ---- expressions of the placeholders ----

struct Expr {
    // A recursive-descent evaluator over the text t: sum handles + and -, product handles * and /,
    // and factor handles signs, parentheses, names and numbers. i is the read position, which the
    // caller checks at the end; why holds the first error.
    const std::string& t;
    const Sweep& s;
    const Point& p;
    std::size_t i = 0;
    std::string why;

    void blanks()
    {
        while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
    }
    // The unary sign recurses, so "--2" is 2, and it binds tighter than * and /, so -a*b is
    // (-a)*b.
    bool factor(double& v)
    {
        blanks();
        if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
            const bool neg = t[i++] == '-';
            if (!factor(v)) return false;
            if (neg) v = -v;
            return true;
        }
        if (i < t.size() && t[i] == '(') {
            ++i;
            if (!sum(v)) return false;
            blanks();
            if (i >= t.size() || t[i] != ')') return fail("a ) is missing");
            ++i;
            return true;
        }
        if (i < t.size() && (std::isalpha(static_cast<unsigned char>(t[i])) || t[i] == '_')) {
            const std::size_t a = i;
            while (i < t.size() && (std::isalnum(static_cast<unsigned char>(t[i])) || t[i] == '_')) ++i;
            const std::string n = t.substr(a, i - a);
            for (std::size_t k = 0; k < s.params.size(); ++k)
                if (s.params[k].name == n) {
                    // A parameter used in an expression must have a numeric value here; a value
                    // such as iron fails.
                    if (!read_number(p[k], v)) return fail("parameter " + n + " = " + p[k] + " is not a number");
                    return true;
                }
            return fail("unknown parameter " + n);
        }
        const char* start = t.c_str() + i;
        char* end = nullptr;
        // strtod accepts forms such as 2.5e-3; a letter never reaches it, because names are
        // handled above.
        v = std::strtod(start, &end);
        if (end == start) return fail("a number or a parameter is expected at \"" + t.substr(i) + "\"");
        i += static_cast<std::size_t>(end - start);
        return true;
    }
    // Operators of one level apply left to right: 8/2/2 is 2.
    bool product(double& v)
    {
        if (!factor(v)) return false;
        for (;;) {
            blanks();
            if (i >= t.size() || (t[i] != '*' && t[i] != '/')) return true;
            const char op = t[i++];
            double w;
            if (!factor(w)) return false;
            v = op == '*' ? v * w : v / w;
        }
    }
    bool sum(double& v)
    {
        if (!product(v)) return false;
        for (;;) {
            blanks();
            if (i >= t.size() || (t[i] != '+' && t[i] != '-')) return true;
            const char op = t[i++];
            double w;
            if (!product(w)) return false;
            v = op == '+' ? v + w : v - w;
        }
    }
    // Records the message and returns false, so a caller can write return fail(...).
    bool fail(const std::string& w)
    {
        why = w;
        return false;
    }
};

} // namespace

// Fills s from the file, resolving paths against the file's folder. An error gives why as
// "FILE:LINE: reason" and returns false with s partly filled.
bool read_sweep(const std::string& file, Sweep& s, std::string& why)
{
    std::ifstream f(file, std::ios::binary);
    if (!f) {
        why = file + ": the file cannot be opened";
        return false;
    }
    s.file = fs::absolute(file).lexically_normal().string();
    s.dir = fs::path(s.file).parent_path().string();
    bool libraries_named = false, have_model = false, have_solve = false, have_calc = false;
    std::string line;
    int n = 0;
    auto bad = [&](const std::string& w) {
        why = file + ":" + std::to_string(n) + ": " + w;
        return false;
    };
    // The lines of a block up to its "end".
    auto block = [&](std::vector<std::string>& lines) {
        // Collects the raw lines up to one whose trimmed text is "end", dropping only the carriage
        // return, so indentation and empty answer lines survive. At end of file n goes back to the
        // block's first line, so the error points there.
        const int start = n;
        while (std::getline(f, line)) {
            ++n;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (trim(line) == "end") return true;
            lines.push_back(line);
        }
        n = start;
        return false;
    };
    // Every line, the last included, ends with a newline, so the answer text ends with one.
    auto joined = [](const std::vector<std::string>& lines) {
        std::string t;
        for (const auto& l : lines) t += l + "\n";
        return t;
    };
    while (std::getline(f, line)) {
        ++n;
        const std::string t = trim(line);
        // Comments and blanks are skipped only here; inside blocks they are kept as lines.
        if (t.empty() || t[0] == '#') continue;
        const std::vector<std::string> w = words(t);
        const std::string& key = w[0];
        std::vector<std::string> lines;
        if (key == "name" && w.size() == 2) {
            s.name = w[1];
        } else if (key == "param") {
            const std::size_t eq = t.find('=');
            if (eq == std::string::npos) return bad("param NAME = VALUES");
            Param p;
            // t starts with "param", so the name is the text between those five letters and the
            // first =; "param r = 1:3:1" gives "r".
            p.name = trim(t.substr(5, eq - 5));
            if (p.name.empty() || !(std::isalpha(static_cast<unsigned char>(p.name[0])) || p.name[0] == '_'))
                return bad("a parameter's name starts with a letter");
            for (char c : p.name)
                if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
                    return bad("a parameter's name is made of letters, digits and _");
            for (const Param& q : s.params)
                if (q.name == p.name) return bad("parameter " + p.name + " named twice");
            std::string w2;
            if (!values(t.substr(eq + 1), p.values, w2)) return bad(w2);
            s.params.push_back(p);
        } else if (key == "table" && w.size() == 1) {
            if (!block(lines)) return bad("a table without its end");
            // Each row is one point, with commas read as blanks; row widths are checked after
            // reading, since parameters may come after the table.
            s.table = true;
            for (const std::string& l : lines) {
                std::string x = trim(l);
                if (x.empty() || x[0] == '#') continue;
                for (char& c : x)
                    if (c == ',') c = ' ';
                s.rows.push_back(words(x));
            }
        } else if (key == "model" && w.size() >= 2) {
            have_model = true;
            if (w[1] == "gmsh" && w.size() >= 3) {
                s.model = ModelKind::gmsh;
                s.model_file = absolute(s.dir, w[2]);
                // The words after FILE are kept as they stand and substituted for each point
                // later.
                s.model_args.assign(w.begin() + 3, w.end());
            } else if (w[1] == "problem" && w.size() == 3) {
                s.model = ModelKind::problem;
                s.model_file = absolute(s.dir, w[2]);
            } else if (w[1] == "nmgrid" && w.size() == 2) {
                s.model = ModelKind::nmgrid;
                if (!block(lines)) return bad("model nmgrid without its end");
                s.grid_answers = joined(lines);
            } else {
                return bad("model gmsh FILE [ARGS], model problem FILE.elf or model nmgrid ... end");
            }
        } else if (key == "events" && w.size() == 1) {
            if (!block(lines)) return bad("events without their end");
            s.grid_events = joined(lines);
        } else if (key == "solve" && w.size() == 1) {
            if (!block(lines)) return bad("solve without its end");
            s.solve = joined(lines);
            have_solve = true;
        } else if (key == "calc" && w.size() == 1) {
            if (!block(lines)) return bad("calc without its end");
            for (const std::string& l : lines) {
                const std::string q = trim(l);
                if (!q.empty() && q[0] != '#') s.queries.push_back(q);
            }
            have_calc = true;
        } else if (key == "library" && w.size() == 2) {
            // The first library line replaces whatever s.libraries held on entry; later lines add
            // to it.
            if (!libraries_named) s.libraries.clear();
            libraries_named = true;
            s.libraries.push_back(w[1]);
        } else {
            return bad("unknown line \"" + t + "\"");
        }
    }
    n = 0;
    if (s.params.empty()) return bad("no parameter");
    if (!have_model) return bad("no model");
    if (!have_solve) return bad("no solve block");
    // A calc block holding only comments or blanks counts as none.
    if (!have_calc || s.queries.empty()) return bad("no calc queries");
    if (s.table) {
        for (std::size_t r = 0; r < s.rows.size(); ++r)
            if (s.rows[r].size() != s.params.size())
                return bad("table row " + std::to_string(r + 1) + " has " + std::to_string(s.rows[r].size()) +
                           " values for " + std::to_string(s.params.size()) + " parameters");
        if (s.rows.empty()) return bad("an empty table");
    }
    // Libraries become absolute only now, relative to the sweep file's folder.
    for (std::string& l : s.libraries) l = absolute(s.dir, l);
    return true;
}

// A table gives its rows as they are; otherwise every combination, with the last parameter varying
// fastest. For example, a = 1, 2 and b = x, y give (1, x), (1, y), (2, x), (2, y).
std::vector<Point> points(const Sweep& s)
{
    if (s.table) return s.rows;
    std::vector<Point> pts{Point{}};
    for (const Param& p : s.params) {
        std::vector<Point> next;
        for (const Point& q : pts)
            for (const std::string& v : p.values) {
                Point r = q;
                r.push_back(v);
                next.push_back(r);
            }
        pts = next;
    }
    return pts;
}

// Copies text with each brace placeholder replaced: {NAME} by its value text, {=EXPR} by the
// formatted number, and {NAME|V1=T1|V2=T2} by the T of the V equal to the value.
bool substitute(const std::string& text, const Sweep& s, const Point& p, std::string& out, std::string& why)
{
    out.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t a = text.find('{', i);
        if (a == std::string::npos) {
            out += text.substr(i);
            break;
        }
        out += text.substr(i, a - i);
        // The first } after the { closes it, so placeholders do not nest, and a lone } outside one
        // is copied as text.
        const std::size_t b = text.find('}', a);
        if (b == std::string::npos) {
            why = "a { without its }";
            return false;
        }
        const std::string in = text.substr(a + 1, b - a - 1);
        i = b + 1;
        if (!in.empty() && in[0] == '=') {
            // The evaluator starts at 1 to skip the =.
            Expr e{in, s, p, 1, ""};
            double v;
            if (!e.sum(v)) {
                why = "{" + in + "}: " + e.why;
                return false;
            }
            // Text left after the expression is an error, so "{=a b}" is refused rather than read
            // as a.
            e.blanks();
            if (e.i != in.size()) {
                why = "{" + in + "}: unexpected \"" + in.substr(e.i) + "\"";
                return false;
            }
            out += format(v);
            continue;
        }
        std::vector<std::string> alt;
        std::stringstream ss(in);
        std::string x;
        while (std::getline(ss, x, '|')) alt.push_back(x);
        // getline drops an empty last piece, so this puts it back; "{m|}" therefore has one empty
        // alternative, not none.
        if (in.empty() || in.back() == '|') alt.push_back("");
        const std::string name = trim(alt.empty() ? "" : alt[0]);
        std::size_t k = 0;
        while (k < s.params.size() && s.params[k].name != name) ++k;
        if (k == s.params.size()) {
            why = "{" + in + "}: unknown parameter \"" + name + "\"";
            return false;
        }
        if (alt.size() == 1) {
            out += p[k];
            continue;
        }
        bool found = false;
        for (std::size_t m = 1; m < alt.size() && !found; ++m) {
            const std::size_t eq = alt[m].find('=');
            // The first alternative whose trimmed key equals the value text wins, and its text
            // after = is kept untrimmed: {mat|iron= Fe} gives " Fe". Pieces without = never match.
            if (eq != std::string::npos && trim(alt[m].substr(0, eq)) == p[k]) {
                out += alt[m].substr(eq + 1);
                found = true;
            }
        }
        if (!found) {
            why = "{" + in + "}: no text for " + name + " = " + p[k];
            return false;
        }
    }
    return true;
}

} // namespace nmsweep
