/*
 * Tests the one-based tables: Mat2 indexed by row then column with rows stored contiguously, Vec1
 * indexed from 1, and bounds checks that end the process.
 */
#include "common/table.hpp"

#include <gtest/gtest.h>

using common::Mat2;
using common::Vec1;

TEST(Tables, OneBasedRowColumn)
{
    Mat2<int> ktri(3, 5);
    for (int e = 1; e <= 3; ++e)
        for (int j = 1; j <= 5; ++j) ktri(e, j) = 10 * e + j;
    EXPECT_EQ(ktri(2, 5), 25);
    EXPECT_EQ(ktri.row(3)[0], 31);  // a row is contiguous
    Vec1<float> xcor(4, 1.5f);
    EXPECT_EQ(xcor(4), 1.5f);
    // from(2) is the address of element 2, one past data().
    EXPECT_EQ(xcor.from(2), xcor.data() + 1);
}

TEST(TablesDeathTest, OutOfBoundsIsCaught)
{
    Vec1<int> v(3);
    EXPECT_DEATH(v(0) = 1, "outside 1..3");
    Mat2<int> m(2, 2);
    EXPECT_DEATH(m(1, 3) = 1, "column");
}
