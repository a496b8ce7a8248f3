// Saturable materials: the material law and the non-linear iteration.
#include "solver_fixture.hpp"

#include <cmath>
#include <vector>

using namespace solver;

namespace {

// Material 1 as a saturable material with the curve (0,0), (1 T, 100 A/m),
// (1.5 T, 500 A/m), (1.8 T, 5000 A/m), held as the solver holds it (B / mu0).
struct Curve : ::testing::Test {
    void SetUp() override
    {
        reset_blocks();
        bdados.ktri.resize(1, 9);
        bdados.ktri(1, 5) = 1;
        bmater.matct(1) = 1;
        tipoc.tipo(1) = "SAT";
        bmater.num(1) = 1;
        bmater.bcur.resize(10, 50);
        bmater.hcur.resize(10, 50);
        const float b[] = {0, 1.0f, 1.5f, 1.8f}, h[] = {0, 100, 500, 5000};
        bmater.npo(1) = 4;
        for (int k = 1; k <= 4; ++k) {
            bmater.bcur(1, k) = b[k - 1] / bmater.xm0;
            bmater.hcur(1, k) = h[k - 1];
        }
    }
    float nu(float bb, float* d = nullptr)  // reluctivity at |B| = bb tesla
    {
        float xmu, dxmu, c, vx, vy;
        perm(1, bb / bmater.xm0, 0.0f, xmu, dxmu, 1, 2, c, vx, vy);
        if (d) *d = dxmu;
        return xmu;
    }
    float mu(float h, float* d = nullptr)  // permeability at |H| = h
    {
        float xmu, dxmu, c, vx, vy;
        perm(1, 0.0f, h, xmu, dxmu, 0, 2, c, vx, vy);
        if (d) *d = dxmu;
        return xmu;
    }
};

TEST_F(Curve, LawsOfBothPotentials)
{
    const float m0 = bmater.xm0;
    struct Case { float at; float expect; } rel[] = {
        {0.0f, 100.0f * m0 / 1.0f},                 // first segment: H2 / B2
        {0.5f, 100.0f * m0 / 1.0f},
        {1.25f, 300.0f * m0 / 1.25f},               // on segment 2-3: H = 300 at 1.25 T
        {1.5f, 500.0f * m0 / 1.5f},
    };
    for (const auto& c : rel) EXPECT_NEAR(nu(c.at) / c.expect, 1.0f, 1e-5f) << c.at;
    struct Case2 { float at; float expect; } perm_cases[] = {
        {50.0f, 1.0f / (100.0f * m0)},
        {300.0f, 1.25f / (300.0f * m0)},
        {10000.0f, 1.0f + 5000.0f * (1.8f / (5000.0f * m0) - 1.0f) / 10000.0f},  // beyond: vacuum slope
    };
    for (const auto& c : perm_cases) EXPECT_NEAR(mu(c.at) / c.expect, 1.0f, 1e-5f) << c.at;
    // The segment's derivative: (nu(k-1) - nu(k)) / (B(k-1)^2 - B(k)^2) in (B / mu0)^2.
    float d;
    nu(1.25f, &d);
    const float b2 = 1.0f / m0, b3 = 1.5f / m0;
    EXPECT_NEAR(d / ((100.0f / b2 - 500.0f / b3) / (b2 * b2 - b3 * b3)), 1.0f, 1e-4f);
}

TEST_F(Curve, ExponentialLawContinuesValueAndSlope)
{
    const float bp = 1.8f;
    const float nup = 5000.0f * bmater.xm0 / bp, nup1 = 500.0f * bmater.xm0 / 1.5f;
    const float g = (nup - nup1) / ((bp - 1.5f) / bmater.xm0);  // slope in b = B / mu0
    const float eps = 1e-3f;
    EXPECT_NEAR(nu(bp + eps) / (nup + g * eps / bmater.xm0), 1.0f, 1e-4f);
    const float slope = (nu(bp + 2 * eps) - nu(bp + eps)) / (eps / bmater.xm0);
    EXPECT_NEAR(slope / g, 1.0f, 2e-2f);
    // dxmu is the derivative with respect to b^2.
    float d;
    nu(bp + eps, &d);
    EXPECT_NEAR(d * 2.0f * (bp + eps) / bmater.xm0 / g, 1.0f, 2e-2f);
    // Far beyond the curve the reluctivity tends to that of vacuum.
    EXPECT_NEAR(nu(5000.0f), 1.0f, 1e-3f);
    EXPECT_LT(nu(3.0f), 1.0f);
    EXPECT_GT(nu(3.0f), nup);
}

TEST_F(Curve, LinearRunAndLinearMaterialsIgnoreTheCurve)
{
    bmater.xmui(1) = 4000.0f;
    float xmu, dxmu, c, vx, vy;
    perm(1, 1e6f, 0.0f, xmu, dxmu, 1, 0, c, vx, vy);  // linear run
    EXPECT_FLOAT_EQ(xmu, 1.0f / 4000.0f);
    tipoc.tipo(1) = "LIN";
    perm(1, 1e6f, 0.0f, xmu, dxmu, 0, 2, c, vx, vy);
    EXPECT_FLOAT_EQ(xmu, 4000.0f);
    EXPECT_EQ(dxmu, 0.0f);
}

TEST_F(Curve, TwoPointCurveHasNoNaN)
{
    bmater.npo(1) = 2;
    EXPECT_NEAR(nu(0.5f), 100.0f * bmater.xm0, 1e-9f);
    EXPECT_TRUE(std::isfinite(nu(1.2f)));
    EXPECT_TRUE(std::isfinite(mu(1000.0f)));
}

TEST_F(Curve, CurveThatDoesNotRiseIsReported)
{
    bmater.bcur(1, 3) = 0.9f / bmater.xm0;  // falls after the second point
    EXPECT_EXIT(
        {
            common::console().out = &std::cerr;
            nu(1.2f);
        },
        testing::ExitedWithCode(common::stop_status), "Material Number  1: the B-H Curve must Rise");
}

// The residual K(V) V - f of the free nodes, with the coefficients taken
// from the potentials' own field: small when the field lies on the curve.
float relative_residual(const solver::Run& r)
{
    std::ostringstream sink;
    const auto saved = common::console();
    common::console().out = &sink;
    zero(r.nno, r.mb);
    form(r.nel, 0, r.ikind, 2, 1, r.iaxe, 4, 0);
    densj(r.nel, 2, 1, r.iaxe, 4, 0, 0, 0);
    common::console() = saved;
    std::vector<char> fixed(static_cast<std::size_t>(r.nno + 1), 0);
    for (int i = 1; i <= r.nfron; ++i)
        for (int j = 1; j <= bcont.fo.cols() && bcont.fo(i, j) != 0; ++j) fixed[static_cast<std::size_t>(bcont.fo(i, j))] = 1;
    std::vector<double> kv(static_cast<std::size_t>(r.nno + 1), 0.0);
    for (int i = 1; i <= r.nno; ++i)
        for (int t = sscomum.start[static_cast<std::size_t>(i)]; t < sscomum.start[static_cast<std::size_t>(i) + 1]; ++t) {
            const int j = sscomum.col[static_cast<std::size_t>(t)];
            const double a = sscomum.val[static_cast<std::size_t>(t)];
            kv[static_cast<std::size_t>(i)] += a * result.vv(j);
            if (j != i) kv[static_cast<std::size_t>(j)] += a * result.vv(i);
        }
    double res = 0, f = 0;
    for (int i = 1; i <= r.nno; ++i) {
        if (fixed[static_cast<std::size_t>(i)]) continue;
        res = std::max(res, std::fabs(kv[static_cast<std::size_t>(i)] - result.vdr(i)));
        f = std::max(f, static_cast<double>(std::fabs(result.vdr(i))));
    }
    return static_cast<float>(res / f);
}

// The C-core of the samples: the soft iron's curve, two coil sides of
// 20 x 40 mm and a 5 mm gap.  Solved with Newton-Raphson at density j.
struct CCore {
    files::ProblemData p = samples::sample("ccore");
    fixture::Solve nr;
    std::vector<float> vnr;
    int passes = 0;
    explicit CCore(const std::string& j)
    {
        nr = fixture::solve("ccore_nr", p, "\n\n\nN\n30\n\n" + j + "\n");
        vnr.assign(result.vv.data(), result.vv.data() + p.nno);
        for (std::size_t at = 0; (at = nr.transcript.find(" Iter-", at)) != std::string::npos; ++at) ++passes;
    }
    float bmax_iron() const
    {
        float bmax = 0;
        for (int e = 1; e <= p.nel; ++e) {
            if (p.ktri(e, 5) != 2) continue;
            float hx, hy;
            grad(p.ktri(e, 1), p.ktri(e, 2), p.ktri(e, 3), hx, hy, 1, 0);
            bmax = std::fmax(bmax, std::hypot(hx, hy));
        }
        return bmax;
    }
};

// 10 A/mm2: 8000 A-turns across the gap drive the iron deep into saturation.
// Newton-Raphson converges in a few passes, and the potentials satisfy the
// equations with coefficients taken from their own field (the field in the
// iron lies on the curve).
TEST(NonLinear, SaturatedCCoreConvergesOnTheCurve)
{
    CCore c("10");
    EXPECT_NE(c.nr.transcript.find("N.Raphson"), std::string::npos);
    EXPECT_EQ(c.nr.transcript.find("Insufficient"), std::string::npos);
    EXPECT_LE(c.passes, 15);
    const float resid = relative_residual(c.nr.run);
    EXPECT_LT(resid, 1e-3f);
    const float bmax = c.bmax_iron();
    EXPECT_GT(bmax, 1.9f);
    std::cout << "C-core at 10 A/mm2: " << c.passes << " passes, relative residual " << resid << ", Bmax in iron "
              << bmax << " T\n";
}

// 3 A/mm2, where successive approximation converges too: run long, it
// reaches the potentials Newton-Raphson found in a few passes.
TEST(NonLinear, NewtonRaphsonAgreesWithSuccessiveApproximation)
{
    CCore c("3");
    EXPECT_EQ(c.nr.transcript.find("Insufficient"), std::string::npos);
    solver::Run sa = c.nr.run;
    std::ostringstream sink;
    const auto saved = common::console();
    common::console().out = &sink;
    result.vv.fill(0.0f);
    result.vvac.fill(0.0f);
    sa.nrtip = 1;
    sa.niter = 400;
    sa.err = 1e-5f;
    iterate(sa);
    common::console() = saved;
    EXPECT_EQ(sink.str().find("Insufficient"), std::string::npos);
    float big = 0, diff = 0;
    for (int i = 1; i <= c.p.nno; ++i) {
        big = std::fmax(big, std::fabs(c.vnr[static_cast<std::size_t>(i - 1)]));
        diff = std::fmax(diff, std::fabs(result.vv(i) - c.vnr[static_cast<std::size_t>(i - 1)]));
    }
    EXPECT_LT(diff, 2e-3f * big) << "max difference " << diff << " of " << big;
    int sa_passes = 0;
    for (std::size_t at = 0; (at = sink.str().find(" Iter-", at)) != std::string::npos; ++at) ++sa_passes;
    std::cout << "C-core at 3 A/mm2: Newton-Raphson " << c.passes << " passes, successive approximation "
              << sa_passes << " passes, Bmax in iron " << c.bmax_iron() << " T, relative difference " << diff / big
              << "\n";
}

// Linear materials only: a non-linear run gives exactly the linear result.
TEST(NonLinear, LinearMaterialsAsInALinearRun)
{
    for (const char* name : {"capacitor", "magnet"}) {
        const files::ProblemData p = samples::sample(name);
        const std::string pot = std::string(name) == "capacitor" ? "S\n" : "";
        fixture::solve("lin", p, "\n\n" + pot + "\n\nG\n");
        const std::vector<float> lin(result.vv.data(), result.vv.data() + p.nno);
        fixture::solve("nonlin", p, "\n\n" + pot + "\nN\n5\nG\n");
        for (int i = 1; i <= p.nno; ++i) EXPECT_EQ(result.vv(i), lin[static_cast<std::size_t>(i - 1)]) << name;
    }
}

} // namespace
