// The problem nmmesh builds from a model: the naming rule, the region
// outlines the post-processor picks and draws with, the band of the
// numbering, the lines and pairs in order, and the limits.
#include "nmmesh/nmmesh.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

using namespace nmmesh;

// Each case gives a name and, when it is accepted, the material and source the rule must write
// back. The cases accept M30 and S50 but refuse M31, M0 and S51, and a name without S gives source
// 0.
TEST(NamingRule, Surfaces)
{
    struct {
        const char* name;
        bool ok;
        int mat, src;
    } cases[] = {
        {"M2", true, 2, 0},      {"M3 S-1", true, 3, -1}, {"m1 s2", true, 1, 2},  {"M30  S50", true, 30, 50},
        {"M13 S0", true, 13, 0}, {"M31", false, 0, 0},    {"M0", false, 0, 0},    {"M2 S51", false, 0, 0},
        {"M2 X1", false, 0, 0},  {"Air", false, 0, 0},    {"M2.5", false, 0, 0},  {"M2 S1 S2", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const auto& c : cases) {
        // Both start at -9 so an accepted name that fails to write mat or src fails the
        // comparison.
        int mat = -9, src = -9;
        EXPECT_EQ(surface_name(c.name, mat, src), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(mat, c.mat) << c.name;
            EXPECT_EQ(src, c.src) << c.name;
        }
    }
}

TEST(NamingRule, Curves)
{
    // v starts at -9 so each accepted potential must overwrite it. For the refused names only the
    // kind is checked; V1e99 lies beyond float range.
    float v = -9.0f;
    EXPECT_EQ(curve_name("V0", v), CurveKind::potential);
    EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(curve_name("V1.5", v), CurveKind::potential);
    EXPECT_EQ(v, 1.5f);
    EXPECT_EQ(curve_name("v-2e-3", v), CurveKind::potential);
    EXPECT_EQ(v, -2e-3f);
    EXPECT_EQ(curve_name("ANTI", v), CurveKind::anti);
    for (const char* bad : {"V", "Vx", "outer", "V1 V2", "V1e99", ""})
        EXPECT_EQ(curve_name(bad, v), CurveKind::unknown) << bad;
}

namespace {

// A polar grid of quadrilaterals split into triangles, some turned
// clockwise: ring r0..r1 in nr x nt cells over the full circle.
Model annulus(int nr, int nt, double r0, double r1, const char* name = "M2")
{
    // Nodes go ring by ring: index i*nt+j is ring i at angle j. The j % nt in n wraps the last
    // column back to angle 0 so the circle closes; with nt = 48, n(0, 48) is 0.
    Model m;
    for (int i = 0; i <= nr; ++i)
        for (int j = 0; j < nt; ++j) {
            const double r = r0 + (r1 - r0) * i / nr, t = 2.0 * std::numbers::pi * j / nt;
            m.x.push_back(r * std::cos(t));
            m.y.push_back(r * std::sin(t));
        }
    Surface s;
    s.name = name;
    auto n = [&](int i, int j) { return i * nt + (j % nt); };
    for (int i = 0; i < nr; ++i)
        for (int j = 0; j < nt; ++j) {
            // The fourth node -1 marks a triangle. The first triangle runs outward and then
            // forward in angle, which is counter-clockwise.
            s.elements.push_back({n(i, j), n(i + 1, j), n(i + 1, j + 1), -1});
            // Forward in angle and then outward gives a negative cross product, so build_problem
            // must turn these round (checked at the end of the annulus test).
            s.elements.push_back({n(i, j), n(i, j + 1), n(i + 1, j + 1), -1});   // clockwise
        }
    m.surfaces.push_back(s);
    return m;
}

// The post-processor's test: the vertical ray up from the point crosses the
// outline an odd number of times.
bool inside(const files::Region& r, float xp, float yp)
{
    // n counts the edges the upward ray from (xp, yp) crosses.
    int n = 0;
    for (std::size_t j = 0; j + 1 < r.x.size(); ++j) {
        const float x1 = r.x[j], y1 = r.y[j], x2 = r.x[j + 1], y2 = r.y[j + 1];
        // Keeps only edges with min(x1, x2) < xp <= max(x1, x2). This half-open span makes a ray
        // through a shared vertex count once, not twice.
        if (!((xp <= x1 || xp <= x2) && (x1 < xp || x2 < xp))) continue;
        // An edge wholly below the point cannot be hit by an upward ray. A near-vertical edge is
        // skipped to avoid dividing by a tiny dx.
        if (yp > std::max(y1, y2) || !(std::fabs(x1 - x2) > 1.0e-5f)) continue;
        const float s = (y1 - y2) / (x1 - x2);
        // Counts the edge when the point lies below the edge's line at xp.
        if (yp < xp * s + (y1 - x1 * s)) ++n;
    }
    return n % 2 == 1;
}

// Shoelace sum over the outline, whose last point repeats the first. It is positive for a
// counter-clockwise outline.
float twice_area(const files::Region& r)
{
    float a = 0.0f;
    for (std::size_t j = 0; j + 1 < r.x.size(); ++j) a += r.x[j] * r.y[j + 1] - r.x[j + 1] * r.y[j];
    return a;
}

} // namespace

TEST(Build, AnnulusRegionsAreDiscsCoveringEveryElementOnce)
{
    // 6 rings of cells at 48 angles give 7*48 = 336 nodes and 6*48*2 = 576 triangles. The 1000
    // given here must come back as fatul.
    const files::ProblemData p = build_problem(annulus(6, 48, 1.0, 2.0), 1000.0f);
    EXPECT_EQ(p.nno, 7 * 48);
    EXPECT_EQ(p.nel, 6 * 48 * 2);
    // A ring cannot be one region without a hole: at least two pieces.
    ASSERT_GE(p.nreg(), 2);
    float total = 0.0f;
    for (const auto& r : p.regions) {
        EXPECT_EQ(r.mat, 2);
        EXPECT_EQ(r.x.front(), r.x.back());
        EXPECT_EQ(r.y.front(), r.y.back());
        EXPECT_GT(twice_area(r), 0.0f);   // counter-clockwise
        total += twice_area(r) / 2.0f;
    }
    // The ring between the two inscribed 48-gons has area 72*sin(pi/24), about 9.398. The
    // expression used gives about 9.405, well inside the 0.02 allowed.
    EXPECT_NEAR(total, std::numbers::pi * 3.0 * std::cos(std::numbers::pi / 48), 0.02);
    // Elements and nodes are numbered from 1 in ktri, x and y. A centroid lying in exactly one
    // outline shows the regions cover each element once, with no overlap.
    for (int e = 1; e <= p.nel; ++e) {
        const float xc = (p.x(p.ktri(e, 1)) + p.x(p.ktri(e, 2)) + p.x(p.ktri(e, 3))) / 3.0f;
        const float yc = (p.y(p.ktri(e, 1)) + p.y(p.ktri(e, 2)) + p.y(p.ktri(e, 3))) / 3.0f;
        int holders = 0;
        for (const auto& r : p.regions) holders += inside(r, xc, yc);
        EXPECT_EQ(holders, 1) << "element " << e;
        // every element counter-clockwise
        const int a = p.ktri(e, 1), b = p.ktri(e, 2), c = p.ktri(e, 3);
        // A positive cross product of (b-a) and (c-a) means counter-clockwise, including the
        // triangles the annulus built clockwise.
        EXPECT_GT((p.x(b) - p.x(a)) * (p.y(c) - p.y(a)) - (p.y(b) - p.y(a)) * (p.x(c) - p.x(a)), 0.0f);
    }
    // Numbered for a small band: a few rings' worth, not the whole mesh.
    EXPECT_LT(half_band(p), 3 * 48);
    EXPECT_EQ(p.fatul, 1000.0f);
    EXPECT_TRUE(files::check_problem(p).empty());
}

TEST(Build, LongOutlinesAreCutAtTheLimit)
{
    // A strip of 1 x 1500 quadrangles: its outline of 3002 sides becomes
    // pieces of at most 1000 points.
    Model m;
    // Bottom-row node i has index i and top-row node i has n+1+i, so {i, i+1, n+2+i, n+1+i} is
    // counter-clockwise. With 3002 sides and at most 1000 points (999 sides) per outline, at least
    // 4 pieces are needed.
    const int n = 1500;
    for (int j = 0; j <= 1; ++j)
        for (int i = 0; i <= n; ++i) m.x.push_back(i), m.y.push_back(j);
    Surface s;
    s.name = "M1 S3";
    for (int i = 0; i < n; ++i) s.elements.push_back({i, i + 1, n + 2 + i, n + 1 + i});
    m.surfaces.push_back(s);
    const files::ProblemData p = build_problem(m, 1.0f);
    EXPECT_GE(p.nreg(), 4);
    float area = 0.0f;
    for (const auto& r : p.regions) {
        EXPECT_LE(r.x.size(), static_cast<std::size_t>(max_outline));
        // The S3 of the name must reach the corr of every region and the cotri of every element.
        EXPECT_EQ(r.corr, 3.0f);
        area += twice_area(r) / 2.0f;
    }
    // 1500 unit squares. The cut pieces must still add up to the whole area.
    EXPECT_FLOAT_EQ(area, static_cast<float>(n));
    // The two-row strip must be numbered across its width, keeping the half band at 3 for 3002
    // nodes.
    EXPECT_EQ(half_band(p), 3);
    for (int e = 1; e <= p.nel; ++e) EXPECT_EQ(p.cotri(e), 3.0f);
}

TEST(Build, LinesFollowTheCurveAndLongOnesAreSplit)
{
    // Two rings of cells at 3000 angles: nodes 0..2999 form the inner ring of radius 1.
    Model m = annulus(2, 3000, 1.0, 1.1);
    Curve c;
    c.name = "V1.5";
    // the inner ring, its segments given out of order and some reversed
    std::vector<std::array<int, 2>> segs;
    // All even segments come first, running forward. The odd ones follow, reversed and wrapping to
    // node 0, so the builder must chain and orient them itself.
    for (int j = 0; j < 3000; j += 2) segs.push_back({j, j + 1});
    for (int j = 1; j < 3000; j += 2) segs.push_back({(j + 1) % 3000, j});
    c.pieces.push_back(segs);
    m.curves.push_back(c);
    const files::ProblemData p = build_problem(m, 1.0f);
    // Each line holds at most max_line_nodes nodes, and the next line starts on the node where the
    // previous one ended.
    ASSERT_GE(p.nfron(), 4);
    std::set<int> seen;
    for (int i = 0; i < p.nfron(); ++i) {
        const auto& l = p.lines[static_cast<std::size_t>(i)];
        EXPECT_EQ(l.vi, 1.5f);
        EXPECT_LE(l.nodes.size(), static_cast<std::size_t>(max_line_nodes));
        if (i > 0) {
            EXPECT_EQ(l.nodes.front(), p.lines[static_cast<std::size_t>(i - 1)].nodes.back());
        }
        for (std::size_t k = 0; k < l.nodes.size(); ++k) {
            const int v = l.nodes[k];
            EXPECT_NEAR(std::hypot(p.x(v), p.y(v)), 1.0, 1e-5);
            seen.insert(v);
            if (k > 0) {   // consecutive nodes are neighbours on the ring
                const int u = l.nodes[k - 1];
                // Adjacent ring nodes are 2*pi/3000, about 0.0021 apart, and next-but-one about
                // 0.0042. So 0.0025 admits only true neighbours.
                EXPECT_LT(std::hypot(p.x(v) - p.x(u), p.y(v) - p.y(u)), 0.0025);
            }
        }
    }
    EXPECT_EQ(seen.size(), 3000u);
    // closed: the last line ends where the first began
    EXPECT_EQ(p.lines.back().nodes.back(), p.lines.front().nodes.front());
}

TEST(Build, PeriodicPairsRunAlongTheSlaveCurve)
{
    // A rectangle of 1 x 8 cells, the right side the slave of the left.
    Model m;
    // Node 2j+i: the left column has even indices and the right column odd ones.
    for (int j = 0; j <= 8; ++j)
        for (int i = 0; i <= 1; ++i) m.x.push_back(i), m.y.push_back(j);
    Surface s;
    s.name = "M1";
    for (int j = 0; j < 8; ++j) s.elements.push_back({2 * j, 2 * j + 1, 2 * j + 3, 2 * j + 2});
    m.surfaces.push_back(s);
    // The slave segments run down the right side from top to bottom, each one from 2j+3 to 2j+1.
    // master maps each right node to the left node at the same height.
    for (int j = 7; j >= 0; --j) m.periodic_segments.push_back({2 * j + 3, 2 * j + 1});
    for (int j = 0; j <= 8; ++j) m.master[2 * j + 1] = 2 * j;
    Curve anti;
    anti.name = "ANTI";
    // An ANTI curve with no pieces; the test expects it to make nonper equal 1.
    m.curves.push_back(anti);
    const files::ProblemData p = build_problem(m, 1.0f);
    EXPECT_EQ(p.nonper, 1);
    // One pair for each of the 9 heights 0..8.
    ASSERT_EQ(p.irep(), 9);
    for (int i = 1; i <= 9; ++i) {
        // Column 1 holds the left (master) node and column 2 the right one. Successive pairs one
        // unit apart show they follow the curve in order.
        EXPECT_EQ(p.x(p.pairs(i, 1)), 0.0f);
        EXPECT_EQ(p.x(p.pairs(i, 2)), 1.0f);
        EXPECT_EQ(p.y(p.pairs(i, 1)), p.y(p.pairs(i, 2)));
        if (i > 1) {
            EXPECT_EQ(std::fabs(p.y(p.pairs(i, 1)) - p.y(p.pairs(i - 1, 1))), 1.0f);
        }
    }
}

TEST(Build, RefusalsNameTheFault)
{
    // Returns the Refused message, or "accepted" if build_problem returns normally.
    auto refusal = [](const Model& m) {
        try {
            build_problem(m, 1.0f);
        } catch (const Refused& r) {
            return std::string(r.what());
        }
        return std::string("accepted");
    };
    Model none = annulus(1, 8, 1.0, 2.0);
    none.surfaces.clear();
    EXPECT_NE(refusal(none).find("no physical surface"), std::string::npos);
    EXPECT_NE(refusal(annulus(1, 8, 1.0, 2.0, "Iron")).find("\"Iron\": unknown name"), std::string::npos);
    Model curve = annulus(1, 8, 1.0, 2.0);
    curve.curves.push_back(Curve{"Outer", 1, {}});
    EXPECT_NE(refusal(curve).find("\"Outer\": unknown name"), std::string::npos);
    // beyond the 100,000 elements, then the 100,000 nodes of the solver
    EXPECT_NE(refusal(annulus(125, 401, 1.0, 2.0)).find("100,250 elements: more than the limit of 100,000 elements"),
              std::string::npos);
    Model strip;
    for (int j = 0; j <= 1; ++j)
        for (int i = 0; i <= 50000; ++i) strip.x.push_back(i), strip.y.push_back(j);
    strip.surfaces.push_back(Surface{"M1", 1, {}});
    for (int i = 0; i < 50000; ++i) strip.surfaces[0].elements.push_back({i, i + 1, 50002 + i, 50001 + i});
    // 2*50,001 = 100,002 nodes, two over the node limit.
    EXPECT_NE(refusal(strip).find("100,002 nodes: more than the limit of 100,000 nodes"), std::string::npos);
    Model folded;
    folded.x = {0, 1, 2};
    folded.y = {0, 0, 0};
    folded.surfaces.push_back(Surface{"M1", 1, {{0, 1, 2, -1}}});
    // Three collinear nodes make a triangle of zero area.
    EXPECT_NE(refusal(folded).find("is flat"), std::string::npos);
}
