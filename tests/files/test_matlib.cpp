/*
 * Tests the material library: records are found by their position in the file, load_material
 * copies one record into the bmater_block and tipoc_block tables under LoadRules, and
 * count_curve_points measures a B-H curve. Libraries are built in memory by write_material_record
 * and stored in temporary files, or read from the sample files in NUMAG_EXAMPLES. A bad library or
 * record ends the process with status 1 and a message naming the record. Writing the sample's 30
 * records back must reproduce the sample file byte for byte.
 */
#include "files/matlib.hpp"

#include "common/console.hpp"

#include <gtest/gtest.h>

#include <iostream>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace files;

namespace {

// The directory of the sample libraries is fixed at build time by the macro NUMAG_EXAMPLES.
const std::string examples = NUMAG_EXAMPLES;

// A library of 30 records built in memory: record 2 saturable with the
// pairs (0,0), (1 T, 100 A/m), (1.5 T, 500 A/m), record 3 empty.
std::string small_library()
{
    std::ostringstream os;
    for (int m = 1; m <= 30; ++m) {
        MaterialRecord r;
        r.title = "Material " + std::to_string(m);
        // Record 3 has type NAO, record 2 SAT, record 4 IMA and all others LIN. xmui equals the
        // record number, so a loaded value shows which record it came from.
        r.tipo = m == 3 ? "NAO" : (m == 2 ? "SAT" : (m == 4 ? "IMA" : "LIN"));
        r.xmui = static_cast<float>(m);
        if (m == 4) r.bcy = 1.2f;
        if (m == 2) {
            // curve holds B values from index 0 and H values from index 50; indices 0 and 50 stay
            // 0, giving the origin as the first point.
            r.curve[1] = 1.0f;
            r.curve[2] = 1.5f;
            r.curve[51] = 100.0f;
            r.curve[52] = 500.0f;
        }
        write_material_record(os, 99, r);  // the number field does not select the record
    }
    return os.str();
}

// Binary mode keeps the \r\n line ends unchanged in the file.
std::filesystem::path write_temp(const std::string& name, const std::string& text)
{
    auto p = std::filesystem::temp_directory_path() / name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
}

// The first rule is μ0 = 4π·10⁻⁷, the divisor seen below in bcy and bcur. The second rule matches
// the threshold given to count_curve_points.
const LoadRules solver_rules{4.0e-7f * 3.1415925f, 1e-20f, 10};

TEST(MatLib, LoadsByPosition)
{
    MatLib lib;
    ASSERT_TRUE(lib.open(write_temp("numag_lib1.dat", small_library()).string()));
    bmater_block b;
    tipoc_block t;
    ASSERT_TRUE(load_material(lib, 4, b, t, solver_rules));
    EXPECT_EQ(t.tipo(4), "IMA");
    EXPECT_FLOAT_EQ(b.xmui(4), 4.0f);
    // bcy is stored divided by μ0: 1.2 / μ0 ≈ 954930.
    EXPECT_FLOAT_EQ(b.bcy(4), 1.2f / (4.0e-7f * 3.1415925f));
    EXPECT_EQ(b.matct(4), 1);
    // Record 3 is empty; the others stay usable.
    EXPECT_FALSE(load_material(lib, 3, b, t, solver_rules));
    EXPECT_TRUE(load_material(lib, 30, b, t, solver_rules));
    EXPECT_FLOAT_EQ(b.xmui(30), 30.0f);
}

TEST(MatLib, CurvePointCount)
{
    MatLib lib;
    ASSERT_TRUE(lib.open(write_temp("numag_lib2.dat", small_library()).string()));
    bmater_block b;
    tipoc_block t;
    ASSERT_TRUE(load_material(lib, 2, b, t, solver_rules));
    // The points (0,0), (1,100) and (1.5,500) give npo 3. num(2) = 1 places the curve in row 1 of
    // bcur and hcur, where B is divided by μ0 and H is kept as written.
    EXPECT_EQ(b.npo(2), 3);
    EXPECT_EQ(b.num(2), 1);
    EXPECT_FLOAT_EQ(b.bcur(1, 3), 1.5f / (4.0e-7f * 3.1415925f));
    EXPECT_FLOAT_EQ(b.hcur(1, 3), 500.0f);

    float bb[50] = {}, hh[50] = {};
    // All zeros: only the first point is counted.
    EXPECT_EQ(count_curve_points(bb, hh, 1e-20f), 1);  // point 1 always counts
    for (int k = 0; k < 50; ++k) bb[k] = hh[k] = static_cast<float>(k);
    // With B and H both rising from 0, every one of the 50 points counts.
    EXPECT_EQ(count_curve_points(bb, hh, 1e-20f), 50);
}

TEST(MatLib, SampleLibrary)
{
    MatLib lib;
    ASSERT_TRUE(lib.open(examples + "/nmmat.dat"));
    auto types = lib.types();
    int sat = 0, ima = 0, lin = 0;
    for (const auto& s : types) {
        sat += s == "SAT";
        ima += s == "IMA";
        lin += s == "LIN";
    }
    EXPECT_EQ(sat, 2);
    EXPECT_GE(ima, 4);
    EXPECT_GE(lin, 5);
    // The saturable curves start at the origin and rise to saturation.
    for (int m = 1; m <= 30; ++m) {
        // types() gives one string per record in file order, so index m-1 is record m.
        if (types[static_cast<std::size_t>(m - 1)] != "SAT") continue;
        MaterialRecord r = lib.record(m);
        const float* B = r.curve.data();
        const float* H = B + 50;
        int n = count_curve_points(B, H, 1e-20f);
        EXPECT_GE(n, 20);
        EXPECT_LE(n, 40);
        EXPECT_EQ(B[0], 0.0f);
        for (int k = 1; k < n; ++k) {
            EXPECT_GT(B[k], B[k - 1]);
            EXPECT_GT(H[k], H[k - 1]);
        }
        EXPECT_GT(B[n - 1], 1.8f);
        // Saturated: the last slope is close to that of vacuum.
        float slope = (B[n - 1] - B[n - 2]) / (H[n - 1] - H[n - 2]);
        // The bound is three times μ0.
        EXPECT_LT(slope, 3.0f * 4e-7f * 3.1415925f);
    }
    MatLib term;
    ASSERT_TRUE(term.open(examples + "/nmterm.dat"));
    EXPECT_FLOAT_EQ(term.thermal_record(5).cdd1, 390.0f);
}

TEST(MatLib, WriterRoundTrip)
{
    MatLib lib;
    ASSERT_TRUE(lib.open(examples + "/nmmat.dat"));
    std::ifstream f(examples + "/nmmat.dat", std::ios::binary);
    // The whole file is read in binary, so the writer's output must match it including line ends.
    std::string whole((std::istreambuf_iterator<char>(f)), {});
    std::ostringstream os;
    for (int m = 1; m <= 30; ++m) write_material_record(os, m, lib.record(m));
    EXPECT_EQ(os.str(), whole);
}

TEST(MatLibDeathTest, BadLibraries)
{
    std::string good = small_library();
    std::string unreadable = good;
    unreadable.replace(unreadable.find("LIN") + 13, 3, "x.x");
    struct Case { std::string text; int m; const char* msg; } cases[] = {
        {good.substr(0, good.size() / 2), 30, "ends inside record 16"},
        {unreadable, 1, "record 1, line 2: unreadable number in columns 14-23"},
    };
    int k = 0;
    for (const auto& c : cases) {
        auto path = write_temp("numag_bad" + std::to_string(k++) + ".dat", c.text);
        EXPECT_EXIT(
            {
                common::console().out = &std::cerr;  // the messages, where the death test reads them
                MatLib lib;
                lib.open(path.string());
                lib.record(c.m);
            },
            testing::ExitedWithCode(1), c.msg);
    }
    // stop_no_material must end with status 1; its message is not checked.
    EXPECT_EXIT(stop_no_material(3), testing::ExitedWithCode(1), "");

    // Records a solver must not take: a type it does not know (lower case
    // too: "sat" was solved as linear), a permeability not above 0, a
    // number beyond a float.  Each names its record.
    auto edited = [&](int m, const std::string& from, const std::string& to) {
        std::string t = good;
        std::size_t at = 0;
        for (int rec = 1; rec < m; ++rec) at = t.find("\r\n", t.find("Material ", at) + 1);  // into record m
        at = t.find(from, t.find("Material " + std::to_string(m), at));
        return t.replace(at, from.size(), to);
    };
    struct Load { std::string text; int m; const char* msg; } loads[] = {
        {edited(2, "SAT", "sat"), 2, "record 2: unknown type \"sat\""},
        {edited(5, "LIN", "XYZ"), 5, "record 5: unknown type \"XYZ\""},
        {edited(5, "0.5000E+01", "0.0000E+00"), 5, "record 5: permeability 0 is not above 0"},
        {edited(6, "0.6000E+01", "-.1000E+01"), 6, "record 6: permeability -1 is not above 0"},
        {edited(6, "0.6000E+01", "0.1000E+40"), 6, "record 6, line 2: unreadable number in columns 4-13"},
    };
    for (const auto& c : loads) {
        auto path = write_temp("numag_bad" + std::to_string(k++) + ".dat", c.text);
        EXPECT_EXIT(
            {
                common::console().out = &std::cerr;
                MatLib lib;
                lib.open(path.string());
                bmater_block b;
                tipoc_block t;
                load_material(lib, c.m, b, t, solver_rules);
            },
            testing::ExitedWithCode(1), c.msg)
            << c.msg;
    }
    MatLib missing;
    // A path that does not exist makes open return false instead of stopping.
    EXPECT_FALSE(missing.open("/nonexistent/nmmat.dat"));
}

} // namespace
