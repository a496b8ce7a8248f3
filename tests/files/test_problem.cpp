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

// The 5-digit hex text of integers and the 8-digit text of reals, one group.
std::string ints(std::initializer_list<int> v)
{
    std::ostringstream os;
    codec::hinout(os);
    codec::afhit(std::data(v), static_cast<int>(v.size()));
    return os.str();
}

// Text with the block whose header starts with `header` (and its data
// lines) taken out.
std::string without_block(const std::string& t, const std::string& header)
{
    const std::size_t at = t.find(header);
    const std::size_t next = t.find("\n*", at + 1) + 1;
    return t.substr(0, at) + t.substr(next);
}

// Text with the first data line after `header` taken out.
std::string without_line_after(const std::string& t, const std::string& header)
{
    const std::size_t at = t.find(header) + header.size();
    return t.substr(0, at) + t.substr(t.find('\n', at) + 1);
}

std::string replaced(std::string t, const std::string& from, const std::string& to)
{
    t.replace(t.find(from), from.size(), to);
    return t;
}

// A stream whose reads fail (an I/O error) after `good` characters.
class FailingBuf : public std::streambuf {
public:
    FailingBuf(std::string text, std::size_t good) : text_(std::move(text)), good_(good) {}

protected:
    int_type underflow() override
    {
        if (pos_ >= good_) throw std::ios_base::failure("injected read error");
        const std::size_t n = std::min(good_, text_.size()) - pos_;
        if (n == 0) return traits_type::eof();
        setg(text_.data() + pos_, text_.data() + pos_, text_.data() + pos_ + n);
        pos_ += n;
        return traits_type::to_int_type(*gptr());
    }

private:
    std::string text_;
    std::size_t good_, pos_ = 0;
};

TEST(ProblemFileDeathTest, DamagedFilesNameTheFile)
{
    const std::string t = text_of(sample());
    const std::size_t first240 = t.find("* 240"), second240 = t.find("* 240", first240 + 1);
    struct Case { std::string text; const char* msg; } cases[] = {
        {t.substr(0, t.find("* 230") + 20), "motor.elf: ends inside block 230"},
        // A file cut at a block boundary is not complete: block 999 is missing.
        {t.substr(0, t.find("* 230")), "motor.elf: ends before block 999"},
        {t.substr(0, second240), "motor.elf: ends before block 999"},
        {"", "motor.elf: is empty"},
        {"*  1x    8    1\r\n", "motor.elf: unreadable block header"},
        // Every block the counts announce is there.
        {without_block(t, "* 240    2    2"), "holds no block 240 for boundary line 2"},
        {without_block(t, "*  51    7    2"), "holds no block 50 for boundary line 2"},
        {without_block(t, "*  30    3    2"), "holds no block 30 for region 2"},
        {without_block(t, "* 250"), "holds no block 250 for pair 1"},
        {without_block(t, "* 220"), "holds no block 220"},
        // A second block 200 after the tables it sized.
        {replaced(t, "* 240", "* 200    4    1\r\n" + ints({8, 4, 1}) + "* 240"), "holds a second block 200"},
        {replaced(t, "* 240    2    2", "* 240    2    1"), "holds a second block 240 for boundary line 1"},
        {replaced(t, "* 240    2    2", "* 240    2    3"), "block 240 names boundary line 3 of 2"},
        // Header counts of blocks 220 and 230 against block 200.
        {replaced(t, "* 220    3", "* 220    2"), "block 220 announces 2 elements, block 200 3"},
        {replaced(t, "* 230    8", "* 230    9"), "block 230 announces 9 nodes, block 200 8"},
        {replaced(t, "* 210    1    1\r\n" + ints({2}), "* 210    1    1\r\n" + ints({1})),
         "block 210 counts 1 boundary lines, block 10 2"},
        // A group running into the next header: one coordinate line missing.
        {without_line_after(t, "* 230    8    0\r\n"), "block 230 lacks data lines: a header line comes in their place"},
        // Characters that are not hex digits, a short data line.
        {replaced(t, "* 230    8    0\r\n", "* 230    8    0\r\nzzzzzzzz"), "block 230 holds a number that is not "
                                                                                "written in hex digits"},
        {replaced(t, "* 200    4    1\r\n" + ints({8, 3, 1}), "* 200    4    1\r\n0000800003\r\n"),
         "block 200 holds a number that is not written in hex digits"},
        // Order: the coordinates need the scale of block 10.
        {without_block(t, "*  10"), "block 30 names region 1 of 0"},
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                common::console().out = &std::cerr;  // the messages, where the death test reads them
                std::istringstream is(c.text);
                ProblemData q;
                read_problem(is, "motor.elf", q);
            },
            testing::ExitedWithCode(1), c.msg)
            << c.msg;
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

// A read error is an error wherever it comes: at a block boundary (where it
// once counted as the end of the file), inside a group, or at byte 0; a
// directory in place of the file says so.
TEST(ProblemFileDeathTest, ReadErrorsAreReported)
{
    const std::string t = text_of(sample());
    for (const std::size_t at : {t.find("* 240"), t.find("* 230") + 20, std::size_t{0}}) {
        EXPECT_EXIT(
            {
                common::console().out = &std::cerr;
                FailingBuf buf(t, at);
                std::istream is(&buf);
                ProblemData q;
                read_problem(is, "motor.elf", q);
            },
            testing::ExitedWithCode(1), "motor.elf: cannot be read")
            << at;
    }
    const std::string dir = testing::TempDir() + "numag_dir.elf";
    std::filesystem::create_directory(dir);
    EXPECT_EXIT(
        {
            common::console().out = &std::cerr;
            std::ifstream is(dir, std::ios::binary);
            ProblemData q;
            read_problem(is, dir, q);
        },
        testing::ExitedWithCode(1), "numag_dir.elf: cannot be read \\(Is a directory\\)");
    std::filesystem::remove(dir);
}

} // namespace
