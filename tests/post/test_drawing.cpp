// Level lines, default levels and the colour map, drawn into a recording
// workstation and checked against the potential they come from.
#include "examples/samples/solved.hpp"
#include "graphics/gkn.hpp"
#include "graphics/recording_driver.hpp"
#include "post/nmpost.hpp"
#include "post_fixture.hpp"

#include <cmath>
#include <algorithm>
#include <limits>
#include <map>
#include <set>

namespace {

post::Run loaded(const std::string& tag, const std::string& file, const std::string& answers)
{
    return post_fixture::load_text(tag, file, answers);
}

// Workstation 1 is a recorder; world = NDC unit square for transformation 1.
struct Recorder {
    gks::RecordingDriver rec;
    Recorder()
    {
        if (gks::gkopst.opst == 0) gks::gopks(0);
        gks::install_driver(4010, &rec);
        gks::gopwk(1, 0, 4010);
        gks::gacwk(1);
    }
    ~Recorder()
    {
        gks::gdawk(1);
        gks::gclwk(1);
    }
    void world(float xmin, float xmax, float ymin, float ymax)
    {
        gks::gswn(1, xmin, xmax, ymin, ymax);
        gks::gsvp(1, 0.0f, 1.0f, 0.0f, 1.0f);
        gks::gselnt(1);
        x0 = xmin, sx = xmax - xmin, y0 = ymin, sy = ymax - ymin;
    }
    // The polylines drawn, in world coordinates.
    std::vector<std::vector<std::pair<float, float>>> lines() const
    {
        std::vector<std::vector<std::pair<float, float>>> out;
        for (const auto& c : rec.calls) {
            if (c.op == "move") out.push_back({});
            if ((c.op == "move" || c.op == "draw") && !out.empty())
                out.back().push_back({x0 + c.v[0] * sx, y0 + c.v[1] * sy});
        }
        return out;
    }
    float x0 = 0, sx = 1, y0 = 0, sy = 1;
};

// The potential interpolated linearly over the expanded triangle holding a point.
float potential_at(float x, float y, int nea)
{
    const int e = post::tproc(x, y, nea);
    if (e == 0) return NAN;
    const int a = post::cmn22.noa(e, 1), b = post::cmn22.noa(e, 2), c = post::cmn22.noa(e, 3);
    const auto& X = post::cmn4.x;
    const auto& Y = post::cmn4.y;
    const double det = (double(X(b)) - X(a)) * (double(Y(c)) - Y(a)) - (double(X(c)) - X(a)) * (double(Y(b)) - Y(a));
    const double l2 = ((double(x) - X(a)) * (double(Y(c)) - Y(a)) - (double(X(c)) - X(a)) * (double(y) - Y(a))) / det;
    const double l3 = ((double(X(b)) - X(a)) * (double(y) - Y(a)) - (double(x) - X(a)) * (double(Y(b)) - Y(a))) / det;
    return static_cast<float>((1.0 - l2 - l3) * post::cmn4.vt(a) + l2 * post::cmn4.vt(b) + l3 * post::cmn4.vt(c));
}

std::string solved_ccore()
{
    const auto s = fixture::solve("ccore_lines", samples::sample("ccore"), "\n\n\n\nG\n3\n");
    return s.file;
}

} // namespace

// Every drawn piece of a level line lies on its level: the potential at the
// middle of each segment, interpolated back over the mesh, is a level.
TEST(PostDrawing, LevelLinesLieOnTheirLevels)
{
    const post::Run r = loaded("levels", solved_ccore(), "prob\n\n");
    float xmin, xmax, ymin, ymax;
    post::limite(r.nna, xmin, xmax, ymin, ymax);
    int nbval = 27;
    post::calceq(r.ncle, r.nna, nbval, 1, xmin, xmax, ymin, ymax, 1);
    ASSERT_EQ(nbval, 27);
    const float range = post::cmn4.val(27) - post::cmn4.val(1);
    ASSERT_GT(range, 0.0f);
    Recorder w;
    w.world(xmin, xmax, ymin, ymax);
    post::trequi(r.nea, r.nna, nbval, 1, 1, 0);
    const auto lines = w.lines();
    ASSERT_GT(lines.size(), 500u);
    std::map<int, int> per_level;
    int off = 0;
    for (const auto& l : lines)
        for (std::size_t k = 0; k + 1 < l.size(); ++k) {
            const float xm = (l[k].first + l[k + 1].first) / 2.0f, ym = (l[k].second + l[k + 1].second) / 2.0f;
            const float v = potential_at(xm, ym, r.nea);
            if (std::isnan(v)) continue;   // the middle of a segment along a side may fall between triangles
            int best = 1;
            for (int m = 2; m <= nbval; ++m)
                if (std::fabs(post::cmn4.val(m) - v) < std::fabs(post::cmn4.val(best) - v)) best = m;
            ++per_level[best];
            off += std::fabs(post::cmn4.val(best) - v) > 2e-4f * range;
        }
    EXPECT_EQ(off, 0);
    // Every inner level is drawn.
    for (int m = 2; m <= nbval - 1; ++m) EXPECT_GT(per_level[m], 0) << "level " << m;
}

// Default levels: a grid through zero when the values change sign (except
// for the transient kinds), evenly spaced otherwise; typed counts clamped.
TEST(PostDrawing, DefaultLevels)
{
    loaded("defaults", solved_ccore(), "prob\n\n");
    // Two nodes inside the window carry the extremes.
    post::cmn4.x(1) = 0.25f, post::cmn4.y(1) = 0.5f;
    post::cmn4.x(2) = 0.75f, post::cmn4.y(2) = 0.5f;
    post::cmn4.x(3) = 5.0f, post::cmn4.y(3) = 0.5f;   // outside: ignored
    post::cmn4.v(3) = 100.0f;
    const struct {
        float vmin, vmax;
        int ncle, nbval;
        std::vector<float> levels;
    } cases[] = {
        {-3.0f, 5.0f, 10, 9, {-3, -2, -1, 0, 1, 2, 3, 4, 5}},
        {-3.5f, 5.0f, 10, 9, {-3.5f, -2.125f, -1.0625f, 0, 1.0625f, 2.125f, 3.1875f, 4.25f, 5}},
        {-3.5f, 5.0f, 40, 9, {-3.5f, -2.4375f, -1.375f, -0.3125f, 0.75f, 1.8125f, 2.875f, 3.9375f, 5}},
        {1.0f, 2.0f, 10, 1, {1.0f}},
        {1.0f, 2.0f, 10, 0, {1.0f}},
    };
    for (const auto& c : cases) {
        post::cmn4.v(1) = c.vmin;
        post::cmn4.v(2) = c.vmax;
        int nbval = c.nbval;
        post::calceq(c.ncle, 3, nbval, 1, 0.0f, 1.0f, 0.0f, 1.0f, 1);
        ASSERT_EQ(nbval, static_cast<int>(c.levels.size()));
        for (int i = 1; i <= nbval; ++i) EXPECT_NEAR(post::cmn4.val(i), c.levels[i - 1], 1e-5f) << i;
    }
    int many = 80;
    post::calceq(10, 3, many, 1, 0.0f, 1.0f, 0.0f, 1.0f, 1);
    EXPECT_EQ(many, 55);
}

// The colour map: a constant quantity ends every triangle in the first
// colour, a linear one uses the nine bands in order.
TEST(PostDrawing, ColourMapBands)
{
    const auto dir = fixture::scratch("bands");
    ASSERT_TRUE(samples::write_solved((dir / "prob.elf").string(), 15, 1, 1));
    std::ifstream f(dir / "prob.elf", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(f), {}};
    const post::Run r = loaded("bands", text, "prob\n\n");
    float xmin, xmax, ymin, ymax;
    post::limite(r.nna, xmin, xmax, ymin, ymax);
    auto fills_by_colour = [&](int idenspot) {
        Recorder w;
        w.world(xmin, xmax, ymin, ymax);
        post::cores(r.ncle, r.nna, r.nea, idenspot, xmin, xmax, ymin, ymax, 1, r.iaxe, r.xlost);
        int colour = 0;
        std::map<int, int> count;
        for (const auto& c : w.rec.calls) {
            if (c.op == "colour") colour = static_cast<int>(c.v[0]);
            if (c.op == "fill") ++count[colour];
        }
        return count;
    };
    // The field magnitude is the same everywhere (a linear potential).
    const auto constant = fills_by_colour(0);
    ASSERT_FALSE(constant.empty());
    EXPECT_GT(constant.at(15), 0);   // the first band's colour is the last painted
    // The potential A = 1e-3 (2x + y) spans the window: all nine band colours.
    const auto linear = fills_by_colour(1);
    for (int c : {15, 8, 2, 9, 13, 11, 12, 4, 3}) EXPECT_GT(linear.count(c), 0u) << "colour " << c;
}

// A uniform field (A = 2e-3 (2x + y), case 2 of the solved sample): every
// level line is straight, 2x + y constant along it, and the default levels
// are equidistant.
TEST(PostDrawing, UniformFieldGivesStraightEquidistantLines)
{
    const auto dir = fixture::scratch("uniform");
    ASSERT_TRUE(samples::write_solved((dir / "prob.elf").string(), 15, 2, 1, 8, 6));
    std::ifstream f(dir / "prob.elf", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(f), {}};
    const post::Run r = loaded("uniform", text, "prob\n\n");
    float xmin, xmax, ymin, ymax;
    post::limite(r.nna, xmin, xmax, ymin, ymax);
    int nbval = 9;
    post::calceq(r.ncle, r.nna, nbval, 1, xmin, xmax, ymin, ymax, 1);
    Recorder w;
    w.world(xmin, xmax, ymin, ymax);
    post::trequi(r.nea, r.nna, nbval, 1, 1, 0);
    // A = 2e-3 (2x + y), divided by mu0 (no sources, no magnets)
    const float scale = 2e-3f / post::parm1.xm0;
    std::map<int, std::pair<float, float>> spread;   // level -> min, max of 2x + y on its vertices
    for (const auto& l : w.lines())
        for (const auto& [x, y] : l) {
            const float s = 2.0f * x + y;
            int best = 1;
            for (int m = 2; m <= nbval; ++m)
                if (std::fabs(post::cmn4.val(m) / scale - s) < std::fabs(post::cmn4.val(best) / scale - s)) best = m;
            auto [it, fresh] = spread.try_emplace(best, s, s);
            it->second.first = std::min(it->second.first, s);
            it->second.second = std::max(it->second.second, s);
        }
    const float range = (post::cmn4.val(nbval) - post::cmn4.val(1)) / scale;
    ASSERT_GE(spread.size(), 7u);
    for (const auto& [m, mm] : spread) {
        EXPECT_LT(mm.second - mm.first, 1e-4f * range) << "level " << m;   // straight: one value of 2x + y
        EXPECT_NEAR((mm.first + mm.second) / 2.0f, post::cmn4.val(m) / scale, 1e-4f * range);
    }
    for (int m = 2; m <= nbval; ++m)
        EXPECT_NEAR(post::cmn4.val(m) - post::cmn4.val(m - 1), (post::cmn4.val(nbval) - post::cmn4.val(1)) / 8.0f,
                    1e-6f * std::fabs(post::cmn4.val(nbval)));
}

// Two long parallel conductors carrying +I and -I (plane): the flux lines
// are the circles on which r-/r+ is constant, A = mu0 I / 2 pi ln(r-/r+).
// Every vertex drawn near the conductors lies where the analytic potential
// has its line's level, up to one constant (the boundary at A = 0).
TEST(PostDrawing, ParallelConductorsGiveApolloniusCircles)
{
    samples::Grid g;
    g.fatul = 1000.0f;
    g.xs = samples::stretches({{-40.0f, 8}, {40.0f, 40}, {200.0f, 8}}, -200.0f);
    g.ys = g.xs;
    g.source = [](float x, float y) {
        if (std::fabs(y) > 2.0f) return 0.0f;
        if (std::fabs(x - 10.0f) < 2.0f) return 1.0f;
        if (std::fabs(x + 10.0f) < 2.0f) return -1.0f;
        return 0.0f;
    };
    files::ProblemData p = samples::mesh(g);
    samples::box(p, 200.0f);
    const auto s = fixture::solve("conductors", p, "\n\n\n\n\n1\n\n");
    ASSERT_NE(s.file.find("* 340"), std::string::npos) << s.transcript;
    const post::Run r = loaded("conductors", s.file, "prob\n\n");
    const float xmin = -0.03f, xmax = 0.03f, ymin = -0.03f, ymax = 0.03f;
    int nbval = 21;
    post::calceq(r.ncle, r.nna, nbval, 1, xmin, xmax, ymin, ymax, 1);
    Recorder w;
    w.world(xmin, xmax, ymin, ymax);
    post::trequi(r.nea, r.nna, nbval, 1, 1, 0);
    const double pi = 3.14159265358979;
    const double current = 1.0e6 * 16.0e-6;   // 1 A/mm2 over 4 x 4 mm
    const double mu0 = 4.0e-7 * pi;
    struct Vertex {
        double analytic, level;
    };
    std::vector<Vertex> v;
    for (const auto& l : w.lines())
        for (const auto& [x, y] : l) {
            const double rp = std::hypot(x - 0.01, y), rm = std::hypot(x + 0.01, y);
            if (rp < 0.005 || rm < 0.005 || std::hypot(x, y) > 0.03) continue;
            const float a = potential_at(x, y, r.nea);
            if (std::isnan(a)) continue;
            v.push_back({mu0 * current / (2.0 * pi) * std::log(rm / rp), a});
        }
    ASSERT_GT(v.size(), 200u);
    // level = slope * analytic + c, fitted: the slope is +-1 (the current's
    // direction) and c the boundary's constant.  Measured: 1,628 vertices,
    // slope 0.992, worst vertex 0.8 % of the range of levels.
    double sa = 0, sl = 0, saa = 0, sal = 0;
    for (const auto& q : v) sa += q.analytic, sl += q.level, saa += q.analytic * q.analytic, sal += q.analytic * q.level;
    const double n = static_cast<double>(v.size());
    const double slope = (n * sal - sa * sl) / (n * saa - sa * sa), c = (sl - slope * sa) / n;
    EXPECT_NEAR(std::fabs(slope), 1.0, 0.03);
    double worst = 0, lo = 1e30, hi = -1e30;
    for (const auto& q : v) {
        worst = std::max(worst, std::fabs(q.level - (slope * q.analytic + c)));
        lo = std::min(lo, q.level), hi = std::max(hi, q.level);
    }
    EXPECT_LT(worst, 0.03 * (hi - lo));
}

// The capacitor's field map: the upper dielectric (oil, the greatest field,
// uniform) lies wholly above the highest level, and each of its triangles is
// painted in the last band's red.
TEST(PostDrawing, ColourMapPaintsTheTopBand)
{
    const auto s = fixture::solve("cap_top", samples::sample("capacitor"), "\n\nS\n\n\nG\n");
    const post::Run r = loaded("top", s.file, "prob\nE\n\n");
    float xmin, xmax, ymin, ymax;
    post::limite(r.nna, xmin, xmax, ymin, ymax);
    Recorder w;
    w.world(xmin, xmax, ymin, ymax);
    post::cores(r.ncle, r.nna, r.nea, 0, xmin, xmax, ymin, ymax, 1, r.iaxe, r.xlost);
    int top = 0;
    for (int e = 1; e <= r.nea; ++e) {
        bool above = true;
        for (int j = 1; j <= 3; ++j) above = above && post::vtc(e, j) >= post::bcores.campes(9);
        top += above;
    }
    ASSERT_GT(top, 50);
    int colour = 0, red = 0;
    for (const auto& c : w.rec.calls) {
        if (c.op == "colour") colour = static_cast<int>(c.v[0]);
        if (c.op == "fill" && colour == 3) ++red;
    }
    EXPECT_GE(red, top);
}

// The C-core's flux density in the air along the iron: the colour map (and
// the level lines of the field) interpolate values smoothed over each
// material separately, so the value painted near a corner of an air triangle
// on the iron is the air's, as "by Points" gives it there -- not the iron's,
// ten to twenty times larger.
TEST(PostDrawing, FieldMapTakesEachMaterialsOwnValues)
{
    const post::Run r = loaded("ccore_map", solved_ccore(), "prob\n\n");
    float xmin, xmax, ymin, ymax;
    post::limite(r.nna, xmin, xmax, ymin, ymax);
    int nbval = 9;
    post::calceq(r.ncle, r.nna, nbval, 0, xmin, xmax, ymin, ymax, 1);   // the field, as the map takes it
    float vmin, vmax;
    post::vt_extremes(r.nna, xmin, xmax, ymin, ymax, 1.0e10f, vmin, vmax);
    const float band = (vmax - vmin) / 9.0f;
    int checked = 0, off = 0;
    for (int e = 1; e <= r.nea; ++e) {
        if (post::cmn22.noa(e, 4) != 1) continue;   // air
        float cx = 0.0f, cy = 0.0f;
        for (int j = 1; j <= 3; ++j) cx += post::cmn4.x(post::cmn22.noa(e, j)) / 3.0f, cy += post::cmn4.y(post::cmn22.noa(e, j)) / 3.0f;
        for (int j = 1; j <= 3; ++j) {
            const int n = post::cmn22.noa(e, j);
            if (post::cmn3.itno(n) != 1) continue;   // on an interface
            // A point inside the triangle close to that corner.
            const float px = post::cmn4.x(n) + 0.1f * (cx - post::cmn4.x(n)), py = post::cmn4.y(n) + 0.1f * (cy - post::cmn4.y(n));
            float bx, by, p, pim;
            post::pot(r.nea, r.ncle, px, py, e, bx, by, p, pim);
            const float point = std::sqrt(bx * bx + by * by);
            const float painted = 0.9f * post::vtc(e, j) + (0.1f / 3.0f) * (post::vtc(e, 1) + post::vtc(e, 2) + post::vtc(e, 3));
            ++checked;
            off += std::fabs(painted - point) > band;
        }
    }
    ASSERT_GT(checked, 20);
    EXPECT_EQ(off, 0) << "of " << checked;
}

// The C-core's arrows on the screen: not in the white of the flux lines
// they run along, and long enough that the air's directions show although
// its field is fifty times weaker than the iron's (no arrow is shorter than
// a fifth of the longest; they were a tenth).
TEST(PostDrawing, ArrowsStandOutOfTheFluxLines)
{
    const post::Run r = loaded("arrows", solved_ccore(), "prob\n\n");
    float xmin, xmax, ymin, ymax;
    post::limite(r.nna, xmin, xmax, ymin, ymax);
    Recorder w;
    w.world(xmin, xmax, ymin, ymax);
    post::vector(r.ncle, r.nea, r.ikind, r.imag, r.nrtip, xmin, xmax, ymin, ymax, 0, 0);
    std::set<int> colours;
    for (const auto& c : w.rec.calls)
        if (c.op == "colour") colours.insert(static_cast<int>(c.v[0]));
    EXPECT_EQ(colours.count(14), 0u);
    // Each arrow is three segments, the first from its tip along its side.
    const auto lines = w.lines();
    std::vector<float> sides;
    for (std::size_t i = 0; i + 2 < lines.size(); i += 3) {
        const auto& l = lines[i];
        sides.push_back(std::hypot(l[1].first - l[0].first, l[1].second - l[0].second));
    }
    ASSERT_GT(sides.size(), 200u);
    std::sort(sides.begin(), sides.end());
    EXPECT_GE(sides[sides.size() / 2], 0.19f * sides.back());
}

// The cut of a triangle below a level never holds more points than its
// buffer, whatever the values: a field that overflows a float (three
// infinite corners, the top level infinite too) once gave six.
TEST(PostColourMap, CutOfATriangleStaysInItsBuffer)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        float v[3], cp;
        int points;
    } cases[] = {
        {"level through two corners", {1.0f, 1.0f, 0.0f}, 1.0f, 5},
        {"level across two sides", {0.0f, 0.0f, 2.0f}, 1.0f, 4},
        {"infinite corners at an infinite level", {inf, inf, inf}, inf, 3},
        {"two infinite corners", {inf, inf, 1.0f}, inf, 5},
        {"one infinite corner", {inf, 0.0f, 1.0f}, 1.0f, 5},
    };
    if (post::cmn22.noa.rows() < 1) post::cmn22.noa.resize(1, 4);
    for (auto* t : {&post::cmn4.x, &post::cmn4.y, &post::cmn4.vt})
        if (t->size() < 3) t->resize(3);
    for (int j = 1; j <= 3; ++j) post::cmn22.noa(1, j) = j;
    post::cmn4.x(1) = 0.0f, post::cmn4.y(1) = 0.0f;
    post::cmn4.x(2) = 1.0f, post::cmn4.y(2) = 0.0f;
    post::cmn4.x(3) = 0.0f, post::cmn4.y(3) = 1.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int j = 1; j <= 3; ++j) post::cmn4.vt(j) = c.v[j - 1];
        float xt[8], yt[8];  // room for what a fault would write past the cut's own buffer
        int ip = 0;
        post::tricor(1, c.cp, xt, yt, ip);
        ASSERT_LE(ip, post::max_cut_points);
        EXPECT_EQ(ip, c.points);
    }
}
