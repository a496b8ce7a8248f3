// nmcalc NAME[.elf] [options] QUERY...: the post-processor's figures of the
// solved problem NAME.elf (in the working directory, with its material
// library) as CSV on standard output, or JSON with --json.
#include "nmcalc.hpp"

#include "common/console.hpp"
#include "common/textfile.hpp"
#include "files/names.hpp"
#include "files/problem.hpp"
#include "files/replace.hpp"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

namespace {

const char* usage =
    "usage: nmcalc NAME[.elf] [--json] [-o FILE] [-f QUERYFILE] [--case N] [--electric|--magnetic] QUERY...\n";

// The post-processor's console: its questions answered from a text, its
// messages kept aside and shown only when it ends the run on a fault.
std::ostringstream messages;
std::istringstream answers;
bool finished = false;

void show_messages()
{
    if (!finished) std::cerr << "nmcalc:" << common::last_words(messages.str()) << "\n";
}

[[noreturn]] void refuse(const std::string& why)
{
    std::cerr << "nmcalc: " << why << "\n";
    finished = true;
    std::exit(common::stop_status);
}

// The queries of a query file: one a line, blank lines and # comments skipped.
void read_queries(const std::string& file, std::vector<std::string>& q)
{
    std::ifstream f(file, std::ios::binary);
    if (!f) refuse(file + ": the query file cannot be opened");
    std::string line;
    while (common::get_line(f, line)) {
        const std::size_t a = line.find_first_not_of(" \t\r");
        if (a == std::string::npos || line[a] == '#') continue;
        const std::size_t b = line.find_last_not_of(" \t\r");
        q.push_back(line.substr(a, b - a + 1));
    }
}

// What can be told before the post-processor starts: a file that is not a
// problem, one without results or without a scale.
void check_problem(const std::string& elf)
{
    const std::string why = files::unsolved_reason(elf);
    if (!why.empty()) refuse(why);
}

void write_file(const std::string& name, const std::string& text)
{
    files::replace_file(name, [&](std::ostream& f) { f << text; });
}

} // namespace

int main(int argc, char** argv)
{
    std::string name, out;
    std::vector<std::string> queries;
    bool json = false;
    char em = 'E';
    int wanted = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--json") json = true;
        else if (a == "--electric") em = 'E';
        else if (a == "--magnetic") em = 'M';
        else if (a == "-o" && i + 1 < argc) out = argv[++i];
        else if (a == "-f" && i + 1 < argc) read_queries(argv[++i], queries);
        else if (a == "--case" && i + 1 < argc) wanted = std::atoi(argv[++i]);
        else if (a == "-h" || a == "--help") {
            std::cout << usage << nmcalc::query_help;
            return 0;
        } else if (name.empty() && !a.empty() && a[0] != '-') name = a;
        else if (!name.empty() && !a.empty() && a[0] != '-') queries.push_back(a);
        else {
            std::cerr << usage;
            return 2;
        }
    }
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".elf") == 0) name.erase(name.size() - 4);
    if (name.empty() || queries.empty()) {
        std::cerr << usage << nmcalc::query_help;
        return 2;
    }
    const std::string name20 = files::name_buffer(name);
    const std::string elf = files::elf_name(name20);
    check_problem(elf);

    std::atexit(show_messages);
    common::console().out = &messages;
    common::console().in = &answers;
    nmcalc::Case c;
    answers.str(name20 + "\n");
    post::load(c.r);
    if (wanted < 1 || wanted > c.r.nbp) refuse(elf + " holds " + std::to_string(c.r.nbp) + " cases: no case " +
                                               std::to_string(wanted));
    if (wanted > 1) {
        // the case and its second-order potentials, as the post-processor's
        // own choice of a case loads them
        c.r.npg = wanted;
        c.r.nn = c.r.nnacu;
        post::posit(c.r, wanted);
        if (post::parm1.ior == 2) post::restab(c.r.nn, c.r.nns, c.r.ikind, c.r.iaxe, c.r.ncle);
    }
    std::string a;
    if (c.r.isource == 0 && c.r.iterm == 0 && c.r.ikind != 1) a += std::string(1, em) + "\n";
    answers.clear();
    answers.str(a + "\n");
    post::condition_case(c.r);
    c.freq = c.r.xlect;

    std::vector<nmcalc::Result> results;
    bool failed = false;
    std::map<std::string, int> labels;
    for (const std::string& q : queries) {
        // What the post-processor says during a figure (a point it had
        // trouble placing, with its " Type <Enter>") is kept as a note of
        // the query, and its waits answered as a user at its console would.
        messages.str("");
        answers.clear();
        answers.str(std::string(1000, '\n'));
        nmcalc::Result r = nmcalc::evaluate(c, q);
        std::istringstream said(messages.str());
        for (std::string l; std::getline(said, l);) {
            const std::size_t a = l.find_first_not_of(" \r");
            if (a != std::string::npos && l.find("Type <Enter>") == std::string::npos)
                r.notes.push_back("the post-processor said: " + l.substr(a));
        }
        // A label met again gets a number, so that every column has its own name.
        if (const int n = ++labels[r.label]; n > 1) r.label += std::to_string(n);
        if (!r.columns.empty()) {
            r.table_file = r.label + ".csv";
            write_file(r.table_file, nmcalc::table_csv(r));
        }
        results.push_back(r);
    }
    finished = true;
    common::console().out = &std::cout;
    const std::string text = json ? nmcalc::json_text(elf, c, results) : nmcalc::csv_text(results);
    for (const auto& r : results) failed = failed || !r.error.empty();
    if (!out.empty() && failed) std::cerr << "nmcalc: " << out << " not written: a query gave no answer\n";
    for (const auto& r : results) {
        for (const auto& n : r.notes) std::cerr << "nmcalc: " << r.label << ": note: " << n << "\n";
        if (!r.error.empty()) {
            std::cerr << "nmcalc: " << r.label << " (" << r.query << "): " << r.error << "\n";
        }
    }
    if (out.empty()) std::cout << text;
    else if (!failed) write_file(out, text);
    return failed ? 1 : 0;
}
