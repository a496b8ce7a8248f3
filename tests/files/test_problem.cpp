#include "files/problem.hpp"

#include "codec/cdhex.hpp"

#include "common/console.hpp"

#include <gtest/gtest.h>

#include <iostream>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace files;

namespace {

// A small problem with every kind of block: two quadrilaterals and a
// triangle, two regions (one of 12 outline points), an imposed-potential
// line, a convection line and a periodic pair.
ProblemData sample()
{
    ProblemData p;
    p.nonper = 1;
    p.krep = 2;
    p.dpad = 0.0707f;
    p.fatul = 1000.0f;
    Region r1;
    r1.mat = 2;
    r1.corr = 1.0f;
    for (int k = 0; k < 12; ++k) {
        r1.x.push_back(static_cast<float>(k));
        r1.y.push_back(0.5f * static_cast<float>(k));
    }
    Region r2;
    r2.mat = 1;
    r2.x = {0.0f, 1.0f, 1.0f};
    r2.y = {0.0f, 0.0f, 1.0f};
    p.regions = {r1, r2};
    BoundaryLine l1;
    l1.vi = 0.25f;
    l1.nodes = {1, 2, 3};
    BoundaryLine l2;
    l2.icdterm = 1;
    l2.vi = 20.0f;
    l2.hh = 15.5f;
    l2.nodes = {7, 8};
    p.lines = {l1, l2};
    p.nno = 8;
    p.nel = 3;
    p.ktri.resize(3, 5);
    const int k[3][5] = {{1, 2, 5, 4, 1}, {2, 3, 6, 5, 2}, {4, 5, 7, 0, 3}};
    for (int e = 1; e <= 3; ++e)
        for (int j = 1; j <= 5; ++j) p.ktri(e, j) = k[e - 1][j - 1];
    p.cotri.resize(3);
    p.cotrf.resize(3);
    p.cotri(2) = -1.0f;
    p.cotrf(3) = 4.5f;
    p.x.resize(8);
    p.y.resize(8);
    for (int i = 1; i <= 8; ++i) {
        p.x(i) = 0.1f * static_cast<float>(i);
        p.y(i) = -0.3f * static_cast<float>(i);
    }
    p.pairs.resize(1, 2);
    p.pairs(1, 1) = 3;
    p.pairs(1, 2) = 8;
    return p;
}

std::string text_of(const ProblemData& p)
{
    std::ostringstream os;
    write_problem(os, p);
    return os.str();
}

TEST(ProblemFile, Names)
{
    EXPECT_EQ(elf_name(name_buffer("motor")), "motor.elf");
    EXPECT_EQ(elf_name(name_buffer("abcdefghijklmnopqr")), "abcdefghijklmnop.elf");  // 18 typed
    EXPECT_EQ(elf_name(name_buffer("")), "");
    EXPECT_EQ(name_buffer("motor").size(), 20u);
}

TEST(ProblemFile, Memo)
{
    auto dir = std::filesystem::temp_directory_path() / "numag_memo_test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string name;
    EXPECT_FALSE(read_memo(name, dir.string()));
    ASSERT_TRUE(write_memo(name_buffer("motor"), dir.string()));
    std::ifstream raw(dir / "memo.dat", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(raw)), {});
    EXPECT_EQ(all, "motor               \r\n");
    ASSERT_TRUE(read_memo(name, dir.string()));
    EXPECT_EQ(name, name_buffer("motor"));
    std::filesystem::remove_all(dir);
}

TEST(ProblemFile, HeaderLayout)
{
    std::ostringstream os;
    write_header(os, 10, 8, 1);
    EXPECT_EQ(os.str(), "*  10    8    1\r\n");
}

TEST(ProblemFile, WriteReadIsIdentical)
{
    const ProblemData p = sample();
    const std::string t = text_of(p);
    std::istringstream is(t);
    ProblemData q;
    read_problem(is, "sample.elf", q);
    EXPECT_EQ(text_of(q), t);
    EXPECT_EQ(q.nfron(), 2);
    EXPECT_EQ(q.lines[1].hh, 15.5f);
    EXPECT_EQ(q.pairs(1, 2), 8);
    EXPECT_EQ(q.ktri(3, 4), 0);
}

TEST(ProblemFile, BlockLineCounts)
{
    const std::string t = text_of(sample());
    // Block 30 of a 12-point outline: header, 1, 1, 2, 2, 1, 1, 2 lines.
    std::size_t a = t.find("*  30   12    1");
    std::size_t b = t.find("*  30    3    2");
    ASSERT_NE(a, std::string::npos);
    int lines = 0;
    for (std::size_t p = a; p < b; p = t.find('\n', p) + 1) ++lines;
    EXPECT_EQ(lines, 1 + 1 + 1 + 2 + 2 + 1 + 1 + 2);
    EXPECT_NE(t.find("*  51    7    2"), std::string::npos);
    EXPECT_NE(t.find("* 230    8    0"), std::string::npos);
    EXPECT_EQ(t.substr(t.size() - 17), "* 999    0    0\r\n");
}

TEST(ProblemFile, ScanSkipsUnknownAndStopsAtResults)
{
    std::string t = text_of(sample());
    // An unknown block with data lines in front of block 200, results after.
    t.insert(t.find("* 200"), "* 123    2    1\r\n00001FFFFF\r\n");
    const std::string before = t.substr(0, t.size() - 17);
    t = before + "* 260    1    1\r\n00000\r\n* 999    0    0\r\n";
    std::istringstream is(t);
    codec::hinin(is);
    BlockHeader h;
    int blocks = 0;
    ScanResult r;
    while ((r = next_block(is, "x.elf", h, ScanMode::problem_only)) == ScanResult::block) ++blocks;
    EXPECT_EQ(r, ScanResult::results);
    EXPECT_EQ(static_cast<std::size_t>(is.tellg()), before.size());  // back at the 260 header
    // The unknown block is skipped by a full reader too.
    std::istringstream is2(t);
    ProblemData q;
    read_problem(is2, "x.elf", q);
    EXPECT_EQ(q.nel, 3);

    // The post-processor reads on to 999.
    std::istringstream is3(t);
    int codes = 0;
    while (next_block(is3, "x.elf", h, ScanMode::through_results) == ScanResult::block) ++codes;
    EXPECT_EQ(h.code, 999);
    EXPECT_EQ(codes, blocks + 1);
}

TEST(ProblemFile, EmptyListsHaveNoBlocks)
{
    ProblemData p = sample();
    p.lines.clear();
    p.pairs.resize(0, 2);
    const std::string t = text_of(p);
    for (const char* code : {"*  50", "*  51", "* 240", "* 250"}) EXPECT_EQ(t.find(code), std::string::npos);
    std::istringstream is(t);
    ProblemData q;
    read_problem(is, "x.elf", q);
    EXPECT_EQ(text_of(q), t);
}

TEST(ProblemFileDeathTest, DamagedFilesNameTheFile)
{
    const std::string t = text_of(sample());
    struct Case { std::string text; const char* msg; } cases[] = {
        {t.substr(0, t.find("* 230") + 20), "motor.elf: ends inside block 230"},
        {t.substr(0, t.find("* 230")), "motor.elf: holds no block 230"},
        {"", "motor.elf: holds no block 10"},
        {"*  1x    8    1\r\n", "motor.elf: unreadable block header"},
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                common::console().out = &std::cerr;  // the messages, where the death test reads them
                std::istringstream is(c.text);
                ProblemData q;
                read_problem(is, "motor.elf", q);
            },
            testing::ExitedWithCode(1), c.msg);
    }
    // An element naming a node beyond the node count.
    ProblemData bad = sample();
    bad.ktri(2, 3) = 9;
    const std::string tb = text_of(bad);
    EXPECT_EXIT(
        {
            common::console().out = &std::cerr;
            std::istringstream is(tb);
            ProblemData q;
            read_problem(is, "motor.elf", q);
        },
        testing::ExitedWithCode(1), "element 2 refers to node 9 of 8");
}

} // namespace
