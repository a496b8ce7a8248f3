/*
 * Writes a solved test file: the problem text of a small plate up to its end block, then result
 * blocks for each case whose potentials come from the analytic formulas below, then the end block.
 * Within a case the blocks go 260, then 270 for kinds 40, 41 and 50, then 280 and 300, then one of
 * 310, 320 or 330 by kind, then 340, and 350 and 360 for the rotation kinds. Order 2 evaluates the
 * potentials on the nodes mesh2 builds from the plate.
 */
#include "solved.hpp"

#include "codec/cdhex.hpp"
#include "common/console.hpp"
#include "files/problem.hpp"
#include "files/results.hpp"
#include "gridproblem.hpp"
#include "mesh2/mesh2.hpp"

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace samples {

// Example: case 2 at (0.01, 0.02) gives 2e-3 * (0.02 + 0.02) = 8e-5.
float solved_potential(int k, float x, float y) { return static_cast<float>(k) * 1e-3f * (2.0f * x + y); }
float solved_second(int k, float x, float y) { (void)y; return static_cast<float>(k) * 1e-3f * x; }

namespace {

// A 40 x 30 mm plate in nx x ny quadrilaterals, copper in the middle half.
files::ProblemData plate(int nx, int ny)
{
    Grid g;
    // Dividing by fatul below turns these millimetres into the metres the formulas use.
    g.fatul = 1000.0f;
    g.xs = spaced(0.0f, 40.0f, nx);
    g.ys = spaced(0.0f, 30.0f, ny);
    // Elements whose centres lie strictly between x = 10 and 30 mm, the middle half, get material
    // 11.
    g.material = [](float x, float) { return x > 10.0f && x < 30.0f ? 11 : 1; };
    files::ProblemData p = mesh(g);
    impose(p, 0.0f, [](float, float y) { return std::fabs(y) < 1e-4f; });
    return p;
}

bool rotation(int ncle) { return ncle == 60 || ncle == 61 || ncle == 62; }

// The circuit curves of kind 50: a header record, the time points, one
// record per source (currents in the first file, voltages in the second).
bool write_curves(const std::string& name, int npas, int ifon, float scale)
{
    std::ofstream f(name, std::ios::binary | std::ios::trunc);
    // Every record has npas + 1 four-byte slots (84 bytes for 20 steps), so the five-entry header
    // needs npas of at least 4.
    const std::size_t reclen = static_cast<std::size_t>(npas + 1) * 4;
    std::vector<char> rec(reclen);
    auto put = [&](int i, auto v) { std::memcpy(rec.data() + 4 * i, &v, 4); };
    auto flush = [&] {
        f.write(rec.data(), static_cast<std::streamsize>(reclen));
        // Zeroing after each write keeps the unused slots of the next record, such as its last
        // one, at zero.
        std::fill(rec.begin(), rec.end(), 0);
    };
    const std::int32_t head[5] = {1, ifon, npas, 1, npas};
    for (int i = 0; i < 5; ++i) put(i, head[i]);
    flush();
    for (int k = 1; k <= npas; ++k) put(k - 1, 1e-3f * static_cast<float>(k));
    flush();
    for (int s = 1; s <= ifon; ++s) {
        // Source s at step k gets scale * (100 s + k): s = 2, k = 3 and scale 10 give 2030.
        for (int k = 1; k <= npas; ++k) put(k - 1, scale * static_cast<float>(s * 100 + k));
        flush();
    }
    return static_cast<bool>(f.flush());
}

} // namespace

bool write_solved(const std::string& path, int ncle, int cases, int order)
{
    return write_solved(path, ncle, cases, order, 4, 3);
}

bool write_solved(const std::string& path, int ncle, int cases, int order, int nx, int ny)
{
    const files::ProblemData p = plate(nx, ny);
    // The nodes the potentials belong to: the second-order mesh when asked.
    std::vector<float> x, y;
    int n = p.nno;
    if (order == 2) {
        common::Mat2<int> k(p.nel, 9);
        for (int e = 1; e <= p.nel; ++e)
            for (int j = 1; j <= 5; ++j) k(e, j) = p.ktri(e, j);
        common::Vec1<float> xs(300000), ys(300000);
        float xmin = 1e6f, xmax = -1e6f, ymin = 1e6f, ymax = -1e6f;
        for (int i = 1; i <= p.nno; ++i) {
            xs(i) = p.x(i) / p.fatul;
            ys(i) = p.y(i) / p.fatul;
            xmin = std::min(xmin, xs(i)), xmax = std::max(xmax, xs(i));
            ymin = std::min(ymin, ys(i)), ymax = std::max(ymax, ys(i));
        }
        // The diagonal of the bounding box: for the 40 x 30 mm plate, sqrt(0.04 * 0.04 + 0.03 *
        // 0.03) = 0.05 m.
        const float padrao = std::sqrt((xmax - xmin) * (xmax - xmin) + (ymax - ymin) * (ymax - ymin));
        const mesh2::Rules rules{300000, false};
        std::ostringstream quiet;
        std::ostream* saved = common::console().out;
        // mesh2's console output goes to a discarded stream, and the previous stream is put back
        // after renum.
        common::console().out = &quiet;
        mesh2::chgmesh(p.nel, n, k, xs, ys, padrao, rules);
        mesh2::renum(p.nel, n, p.irep(), p.krep, k, xs, ys, rules);
        common::console().out = saved;
        for (int i = 1; i <= n; ++i) x.push_back(xs(i)), y.push_back(ys(i));
    } else {
        for (int i = 1; i <= n; ++i) x.push_back(p.x(i) / p.fatul), y.push_back(p.y(i) / p.fatul);
    }
    // Rotation kinds carry two extra entries after the nodes in each potential list, left at zero.
    const int nnsbm = rotation(ncle) ? 2 : 0;
    const int ikind = ncle == 11 || ncle == 41 ? 0 : 1;
    std::ostringstream os;
    files::write_problem(os, p);
    std::string text = os.str();
    // The text from write_problem must contain "* 999"; the end block is cut off here and
    // write_end appends it after the results.
    text.resize(text.rfind("* 999"));  // the results go in front of the end block
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
    codec::hinout(f);
    const int npas = 20;  // time points of the circuit curves
    for (int c = 1; c <= cases; ++c) {
        std::vector<float> a(static_cast<std::size_t>(n + nnsbm)), b(static_cast<std::size_t>(n + nnsbm));
        for (int i = 0; i < n; ++i) {
            a[static_cast<std::size_t>(i)] = solved_potential(c, x[static_cast<std::size_t>(i)], y[static_cast<std::size_t>(i)]);
            b[static_cast<std::size_t>(i)] = solved_second(c, x[static_cast<std::size_t>(i)], y[static_cast<std::size_t>(i)]);
        }
        files::write_block260(f, c, 0, ikind, 0);
        if (ncle == 50 || ncle == 40 || ncle == 41) files::write_block270(f, c, npas);
        files::write_block280(f, c, order);
        files::write_block300(f, c, ncle);
        files::CaseData d;
        // Case 3 reads step 30 at 0.003; kind 20 replaces xlect with 50 per case, giving 150 for
        // case 3.
        d.nlepas = 10 * c;
        d.xlect = 1e-3f * static_cast<float>(c);
        if (ncle == 20) {
            d.xlect = 50.0f * static_cast<float>(c);
            files::write_block310(f, c, d.xlect);
        } else if (ncle == 40 || ncle == 41 || ncle == 50) {
            files::write_block320(f, c, d.nlepas, d.xlect);
        } else if (rotation(ncle)) {
            d.nnsbm = nnsbm;
            d.rot[0] = 0.1f * static_cast<float>(c);  // rotor angle, radians
            d.rot[1] = 0.02f;                         // rotor radius
            d.rot[2] = 0.001f;                        // air gap
            files::write_block330(f, c, d);
        }
        const int len = n + nnsbm;
        // These kinds store the second list b beside a; the others store a only.
        if (ncle == 20 || ncle == 40 || ncle == 41 || ncle == 50 || ncle == 61 || ncle == 62)
            files::write_block340(f, c, n, len, {a.data(), b.data()});
        else
            files::write_block340(f, c, n, len, {a.data()});
        if (rotation(ncle)) {
            files::write_block350(f, c, p.nel, p.ktri);
            std::vector<float> xm, ym;
            // Block 360 gets the first-order plate nodes in metres, not the second-order x and y.
            for (int i = 1; i <= p.nno; ++i) xm.push_back(p.x(i) / p.fatul), ym.push_back(p.y(i) / p.fatul);
            files::write_block360(f, c, p.nno, xm.data(), ym.data());
        }
    }
    files::write_end(f);
    // A failed result write returns false before any curve file is made.
    if (!f.flush()) return false;
    if (ncle == 50) {
        // run.elf gives the base run, so the curves land in runc.plt and runt.plt; any other path
        // is used whole as the base.
        const std::string base = path.size() > 4 && path.ends_with(".elf") ? path.substr(0, path.size() - 4) : path;
        // Two sources each, currents at scale 1 and voltages at scale 10; the second file is
        // skipped if the first fails.
        return write_curves(base + "c.plt", npas, 2, 1.0f) && write_curves(base + "t.plt", npas, 2, 10.0f);
    }
    return true;
}

} // namespace samples
