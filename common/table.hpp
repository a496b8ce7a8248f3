// 1-based tables.  Every table of the suite is numbered from 1 and two-index
// tables are indexed (row, column), so that code reads like the algorithms:
// ktri(e, 5), xcor(i), fo(i, j).
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace common {

[[noreturn]] inline void table_bounds_fault(const char* what, long i, long n)
{
    std::fprintf(stderr, "internal error: %s index %ld outside 1..%ld\n", what, i, n);
    std::abort();
}

#if defined(NUMAG_CHECKED) || !defined(NDEBUG)
#define NUMAG_TABLE_CHECK(cond, what, i, n) \
    do { if (!(cond)) ::common::table_bounds_fault(what, (long)(i), (long)(n)); } while (0)
#else
#define NUMAG_TABLE_CHECK(cond, what, i, n) ((void)0)
#endif

// Vector indexed 1..n.
template <class T>
class Vec1 {
public:
    Vec1() = default;
    explicit Vec1(int n, const T& v = T{}) : d_(static_cast<std::size_t>(n > 0 ? n : 0), v) {}

    void resize(int n, const T& v = T{}) { d_.assign(static_cast<std::size_t>(n > 0 ? n : 0), v); }
    // Changes the size keeping the values of the first entries.
    void extend(int n, const T& v = T{}) { d_.resize(static_cast<std::size_t>(n > 0 ? n : 0), v); }
    void fill(const T& v) { d_.assign(d_.size(), v); }
    int size() const { return static_cast<int>(d_.size()); }

    T& operator()(int i)
    {
        NUMAG_TABLE_CHECK(i >= 1 && i <= size(), "Vec1", i, size());
        return d_[static_cast<std::size_t>(i - 1)];
    }
    const T& operator()(int i) const
    {
        NUMAG_TABLE_CHECK(i >= 1 && i <= size(), "Vec1", i, size());
        return d_[static_cast<std::size_t>(i - 1)];
    }

    // Element i and the ones after it, as a plain array (for group reads and writes).
    T* from(int i)
    {
        NUMAG_TABLE_CHECK(i >= 1 && i <= size() + 1, "Vec1", i, size());
        return d_.data() + (i - 1);
    }
    const T* from(int i) const
    {
        NUMAG_TABLE_CHECK(i >= 1 && i <= size() + 1, "Vec1", i, size());
        return d_.data() + (i - 1);
    }
    T* data() { return d_.data(); }
    const T* data() const { return d_.data(); }

    bool operator==(const Vec1&) const = default;

private:
    std::vector<T> d_;
};

// Two-index table (row, column), rows 1..nr, columns 1..nc, stored row by row
// so that one row (an element's nodes, a curve's points) is contiguous.
template <class T>
class Mat2 {
public:
    Mat2() = default;
    Mat2(int nr, int nc, const T& v = T{}) { resize(nr, nc, v); }

    void resize(int nr, int nc, const T& v = T{})
    {
        nr_ = nr > 0 ? nr : 0;
        nc_ = nc > 0 ? nc : 0;
        d_.assign(static_cast<std::size_t>(nr_) * static_cast<std::size_t>(nc_), v);
    }
    void fill(const T& v) { d_.assign(d_.size(), v); }
    // Changes the number of rows keeping the rows already there.
    void extend_rows(int nr, const T& v = T{})
    {
        nr_ = nr > 0 ? nr : 0;
        d_.resize(static_cast<std::size_t>(nr_) * static_cast<std::size_t>(nc_), v);
    }
    int rows() const { return nr_; }
    int cols() const { return nc_; }

    T& operator()(int i, int j)
    {
        NUMAG_TABLE_CHECK(i >= 1 && i <= nr_, "Mat2 row", i, nr_);
        NUMAG_TABLE_CHECK(j >= 1 && j <= nc_, "Mat2 column", j, nc_);
        return d_[static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(nc_) + static_cast<std::size_t>(j - 1)];
    }
    const T& operator()(int i, int j) const
    {
        NUMAG_TABLE_CHECK(i >= 1 && i <= nr_, "Mat2 row", i, nr_);
        NUMAG_TABLE_CHECK(j >= 1 && j <= nc_, "Mat2 column", j, nc_);
        return d_[static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(nc_) + static_cast<std::size_t>(j - 1)];
    }

    // Row i as a plain array of cols() values.
    T* row(int i)
    {
        NUMAG_TABLE_CHECK(i >= 1 && i <= nr_, "Mat2 row", i, nr_);
        return d_.data() + static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(nc_);
    }
    const T* row(int i) const
    {
        NUMAG_TABLE_CHECK(i >= 1 && i <= nr_, "Mat2 row", i, nr_);
        return d_.data() + static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(nc_);
    }

    bool operator==(const Mat2&) const = default;

private:
    int nr_ = 0, nc_ = 0;
    std::vector<T> d_;
};

} // namespace common
