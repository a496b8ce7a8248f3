// Gauss elimination without pivoting of the symmetric band store, and the
// back substitution.
//
// Step n subtracts f·(row n) from each row k below it that row n reaches,
// f = entry (n, k) / diagonal in 64 bits, each entry rounded back to 32 bits
// after every step.  The rows a step updates are independent of one another,
// and an entry only sees the steps in increasing order, so the steps are
// taken a block of pivots at a time:
//   1. one thread takes the steps of the block on the block's own rows, which
//      leaves each pivot row of the block final (updated and flushed);
//   2. the rows below the block are shared between the threads, and each of
//      them receives the block's steps one after the other.
// Every entry receives exactly the operations of the plain step-by-step
// elimination, in the same order, so the factors and the solution do not
// depend on the number of threads or on the block size.  A block also keeps
// a row in the first-level cache while all the steps of the block reach it.
//
// The threads share the blocks without a barrier (see `eliminate`): a thread
// never waits for another to arrive, only for rows another has taken, so a
// thread the system has put aside for a while holds back at most a few rows.
#include "nmstat.hpp"

#include "common/console.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif
#ifdef _OPENMP
#include <omp.h>
#endif

namespace solver {

namespace {

// The pivot rows of a block fill about half a first-level data cache (24 KB
// of floats), so that they and the row they update stay there while all
// the steps of the block reach that row.
constexpr int block_floats = 6144;
constexpr int max_block_pivots = 32;
// Below this half band a block's work is too small to be shared.
constexpr int shared_half_band = 48;

// The progress marks of the elimination, printed on one line.
void progress(int n, int nno)
{
    const struct { float frac; const char* text; } marks[] = {
        {0.2f, "   20%"}, {0.4f, "   40%"}, {0.6f, "   60%"}, {0.8f, "   80%"}};
    for (const auto& mk : marks)
        if (n == static_cast<int>(mk.frac * static_cast<float>(nno))) common::prompt(mk.text);
    if (n == nno - 1) common::prompt("  100%");
}

// row[j] -= pivot[j]·f for j = 0..len-1, each term in 64 bits rounded back
// to 32 (the pivot row is already widened to 64 bits).  The terms are
// independent, so every vector width gives the same bits.
__attribute__((target_clones("avx2", "default"))) void update_row_plain(float* __restrict row,
                                                                       const double* __restrict pivot, double f,
                                                                       int len)
{
#pragma omp simd
    for (int j = 0; j < len; ++j)
        row[j] = static_cast<float>(static_cast<double>(row[j]) - pivot[j] * f);
}

#if defined(__x86_64__)
// The same with 512-bit vectors, eight terms at a time: each row value is
// widened straight from memory and narrowed straight back, which the
// compiler's own vectorisation of the loop above does with an extra shuffle
// for every eight terms (about a tenth slower).
// Eight terms: widen, subtract the product, narrow (all lanes kept; the
// masked forms give the compiler a defined value for the unused source).
__attribute__((target("avx512f"))) inline void update_eight(float* row, const double* pivot, __m512d vf)
{
    const __m512d r = _mm512_mask_cvtps_pd(_mm512_setzero_pd(), 0xFF, _mm256_loadu_ps(row));
    const __m512d a = _mm512_sub_pd(r, _mm512_mul_pd(_mm512_loadu_pd(pivot), vf));
    _mm256_storeu_ps(row, _mm512_mask_cvtpd_ps(_mm256_setzero_ps(), 0xFF, a));
}

__attribute__((target("avx512f"))) void update_row_512(float* __restrict row, const double* __restrict pivot,
                                                       double f, int len)
{
    const __m512d vf = _mm512_set1_pd(f);
    int j = 0;
    for (; j + 16 <= len; j += 16) {
        update_eight(row + j, pivot + j, vf);
        update_eight(row + j + 8, pivot + j + 8, vf);
    }
    for (; j + 8 <= len; j += 8) update_eight(row + j, pivot + j, vf);
    for (; j < len; ++j) row[j] = static_cast<float>(static_cast<double>(row[j]) - pivot[j] * f);
}

const bool has_512 = __builtin_cpu_supports("avx512f");
#endif

inline void update_row(float* __restrict row, const double* __restrict pivot, double f, int len)
{
#if defined(__x86_64__)
    if (has_512) return update_row_512(row, pivot, f, len);
#endif
    update_row_plain(row, pivot, f, len);
}

// One step of the elimination as seen by the rows below: pivot row n, its
// diagonal, the last row it reaches, and its right-hand side when that is
// large enough to be carried.  The pivot row itself is read widened to 64
// bits (pivot[k - n] = entry (n, k)).
struct Step {
    int n;
    int m;
    double d;
    bool carry;
    double vdrn;
};

// Step s on row k (n < k <= m): the multiplier, its skip, the right-hand
// side, and the entries (k, k..m).
inline void apply(const Step& s, const double* pivot, int k, float* row_k, float& vdr_k)
{
    const double f = pivot[k - s.n] / s.d;
    if (std::fabs(f) < 1e-19) return;
    if (s.carry) vdr_k = static_cast<float>(static_cast<double>(vdr_k) - f * s.vdrn);
    update_row(row_k, pivot + (k - s.n), f, s.m - k + 1);
}

// Rows of row k in the flat store: row_k[l - k] = entry (k, l).
inline float* row_of(float* ss, int mbb, int k) { return ss + static_cast<long>(k - 1) * mbb; }

// Part 1 of a block: steps n0..n1 on the rows n0..n1 themselves; returns the
// number of steps taken (rows with a negative diagonal are skipped).
int factor_block(int n0, int n1, int nno, int mb, Step* steps, double* wide)
{
    float* ss = sscomum.ss.data();
    float* vdr = result.vdr.data();  // vdr[k - 1] = vdr(k)
    const int mbb = bband.mbb;
    int count = 0;
    for (int n = n0; n <= n1; ++n) {
        progress(n, nno);
        float* row_n = row_of(ss, mbb, n);
        const float d = row_n[0];
        if (d < 0.0f) continue;
        const int m = std::min(n + mb, nno);
        for (int k = n + 1; k <= m; ++k)
            if (std::fabs(row_n[k - n]) < 1e-16f) row_n[k - n] = 0.0f;
        double* wide_n = wide + static_cast<long>(count) * (mb + 1);
        for (int j = 0; j <= m - n; ++j) wide_n[j] = row_n[j];
        const Step s{n, m, static_cast<double>(d), std::fabs(vdr[n - 1]) >= 1e-16f,
                     static_cast<double>(vdr[n - 1])};
        for (int k = n + 1; k <= std::min(m, n1); ++k) apply(s, wide_n, k, row_of(ss, mbb, k), vdr[k - 1]);
        steps[count++] = s;
    }
    return count;
}

// Part 2 of a block: its steps on row k below it; pivot row i of the block
// is wide + i·(mb + 1).
void update_below(const Step* steps, int count, const double* wide, int mbb, int k)
{
    float* row_k = row_of(sscomum.ss.data(), mbb, k);
    // The right-hand side is carried in a register through the block: the
    // right-hand sides of neighbouring rows share cache lines, and rows
    // handled by different threads would otherwise pass those lines back
    // and forth at every step.
    float vdr_k = result.vdr(k);
    for (int i = 0; i < count; ++i)
        if (steps[i].m >= k) apply(steps[i], wide + static_cast<long>(i) * mbb, k, row_k, vdr_k);
    result.vdr(k) = vdr_k;
}

constexpr int max_threads = 8;
constexpr std::uint64_t row_mask = (1u << 20) - 1;
static_assert(max_nodes + max_threads * max_block_pivots < row_mask, "a row number must fit its 20 bits");

// A thread's claim on the rows of a block: the block's number, its last row
// and the next of the thread's rows, in one word, so that a thread that comes
// late to a block (or to one whose store has since been reused) cannot claim a
// row of the wrong block.
struct alignas(64) Claim {
    std::atomic<std::uint64_t> word{0};
};

inline std::uint64_t claim_word(std::uint64_t number, int last, int next)
{
    return number << 40 | static_cast<std::uint64_t>(last) << 20 | static_cast<std::uint64_t>(next);
}

// A block of pivots as the rows below it see it.
struct Block {
    Step steps[max_block_pivots];
    int count = 0;
    Claim claim[max_threads];
    alignas(64) std::atomic<int> done{0};  // rows finished
    std::atomic<int> head_done{0};         // of them, the next block's pivot rows
    std::atomic<int> ready{0};             // 2 once finished and its successor factored
};

// Where block number c lies; all of it follows from c.
struct Extent {
    int n0, n1;      // its pivots
    int first, last; // the rows below that its pivots reach
    int head;        // rows first..head are the next block's pivots
    bool next;       // a block follows
};

struct Team {
    int nno, mb, pivots, threads;
    Block blocks[2];
    // Each thread's own copy of the pivot rows widened to 64 bits, for the
    // two blocks that can be in hand, and the numbers of those blocks: a
    // thread widens the rows itself, so that only the 32-bit rows pass from
    // the core that factored them.
    struct Widened {
        std::vector<double> rows[2];
        std::uint64_t block[2] = {0, 0};
    };
    Widened wide[max_threads];
    alignas(64) std::atomic<std::uint64_t> current{0};  // the open block's number, or finished
    alignas(64) std::atomic<std::uint64_t> factored{0}; // the last block factored
    static constexpr std::uint64_t finished = ~std::uint64_t{0} >> 1;

    Extent extent(std::uint64_t c) const
    {
        Extent e{};
        e.n0 = static_cast<int>(c - 1) * pivots + 1;
        e.n1 = std::min(e.n0 + pivots - 1, nno - 1);
        e.first = e.n1 + 1;
        e.last = std::min(e.n1 + mb, nno);
        e.next = e.first <= nno - 1;
        e.head = std::min({e.n1 + pivots, nno - 1, e.last});
        return e;
    }
};

// Factors block number c into its store (part 1), ready to be opened, with
// thread self.
void prepare(Team& team, std::uint64_t c, int self)
{
    const Extent e = team.extent(c);
    Block& b = team.blocks[c & 1];
    Team::Widened& w = team.wide[self];
    b.count = factor_block(e.n0, e.n1, team.nno, team.mb, b.steps, w.rows[c & 1].data());
    w.block[c & 1] = c;
    b.done.store(0, std::memory_order_relaxed);
    b.head_done.store(0, std::memory_order_relaxed);
    b.ready.store(e.next ? 0 : 1, std::memory_order_relaxed);
}

void finish_part(Team& team, std::uint64_t c);

// Opens block number c: each thread's first rows, then the number.
void open_block(Team& team, std::uint64_t c)
{
    const Extent e = team.extent(c);
    Block& b = team.blocks[c & 1];
    const int p = team.pivots, threads = team.threads;
    const int g0 = (e.first - 1) / p;
    for (int t = 0; t < threads; ++t) {
        const int g = g0 + ((t - g0 % threads) % threads + threads) % threads;
        b.claim[t].word.store(claim_word(c, e.last, std::max(g * p + 1, e.first)), std::memory_order_release);
    }
    team.current.store(c, std::memory_order_release);
    team.current.notify_all();
    // A band of width 0 leaves a block no rows below: it is finished at once.
    if (e.last < e.first) finish_part(team, c);
}

// Block c is finished, or its successor factored: the second of the two
// opens what follows.
void finish_part(Team& team, std::uint64_t c)
{
    if (team.blocks[c & 1].ready.fetch_add(1, std::memory_order_acq_rel) != 1) return;
    if (team.extent(c).next) {
        open_block(team, c + 1);
    } else {
        team.current.store(Team::finished, std::memory_order_release);
        team.current.notify_all();
    }
}

// Factors block c + 1 when its rows have received block c and no other
// thread has taken it.
bool try_factor(Team& team, std::uint64_t c, int self)
{
    const Extent e = team.extent(c);
    if (!e.next) return false;
    if (team.factored.load(std::memory_order_acquire) != c) return false;
    if (team.blocks[c & 1].head_done.load(std::memory_order_acquire) < e.head - e.first + 1) return false;
    std::uint64_t expected = c;
    if (!team.factored.compare_exchange_strong(expected, c + 1, std::memory_order_acq_rel)) return false;
    prepare(team, c + 1, self);
    finish_part(team, c);
    return true;
}

// Thread self's widened pivot rows of block c (which is open, and which it
// has claimed rows of).
const double* widened(Team& team, std::uint64_t c, int self)
{
    Team::Widened& w = team.wide[self];
    double* rows = w.rows[c & 1].data();
    if (w.block[c & 1] != c) {
        const Block& b = team.blocks[c & 1];
        const float* ss = sscomum.ss.data();
        const int mbb = team.mb + 1;
        for (int i = 0; i < b.count; ++i) {
            const Step& s = b.steps[i];
            const float* row_n = row_of(const_cast<float*>(ss), mbb, s.n);
            double* wide_n = rows + static_cast<long>(i) * mbb;
            for (int j = 0; j <= s.m - s.n; ++j) wide_n[j] = row_n[j];
        }
        w.block[c & 1] = c;
    }
    return rows;
}

// Claims and updates one run of thread t's rows of block number c (part 2);
// false when it has none left or the block is no longer block c.
bool work_run(Team& team, std::uint64_t c, int t, int self)
{
    Block& b = team.blocks[c & 1];
    const int p = team.pivots;
    std::uint64_t v = b.claim[t].word.load(std::memory_order_acquire);
    int k0 = 0, k1 = 0;
    for (;;) {
        if (v >> 40 != c) return false;
        k0 = static_cast<int>(v & row_mask);
        const int last = static_cast<int>((v >> 20) & row_mask);
        if (k0 > last) return false;
        const int g = (k0 - 1) / p;
        k1 = std::min(g * p + p, last);
        if (b.claim[t].word.compare_exchange_weak(v, claim_word(c, last, (g + team.threads) * p + 1),
                                                  std::memory_order_acq_rel, std::memory_order_acquire))
            break;
    }
    const double* wide = widened(team, c, self);
    for (int k = k0; k <= k1; ++k) update_below(b.steps, b.count, wide, team.mb + 1, k);
    const Extent e = team.extent(c);
    const int in_head = std::max(0, std::min(k1, e.head) - k0 + 1);
    if (in_head > 0) b.head_done.fetch_add(in_head, std::memory_order_release);
    const int rows = k1 - k0 + 1;
    if (b.done.fetch_add(rows, std::memory_order_acq_rel) + rows == e.last - e.first + 1) finish_part(team, c);
    return true;
}

// A thread's share: whatever it can do in the open block (factor the next
// one, its own rows, then rows no other thread has begun), then it waits for
// the next block to open.
void take_part(Team& team, int self)
{
    std::uint64_t seen = 0;
    for (;;) {
        std::uint64_t c = team.current.load(std::memory_order_acquire);
        for (int spins = 0; c == seen && spins < 1000; ++spins) {
#if defined(__x86_64__)
            _mm_pause();
#endif
            c = team.current.load(std::memory_order_acquire);
        }
        if (c == seen) {
            // Asleep: on a busy machine the core is better left to the
            // thread that is finishing the block.
            team.current.wait(seen, std::memory_order_acquire);
            continue;
        }
        if (c == Team::finished) return;
        seen = c;
        bool busy = true;
        while (busy) {
            busy = try_factor(team, c, self);
            for (int i = 0; !busy && i < team.threads; ++i) busy = work_run(team, c, (self + i) % team.threads, self);
        }
    }
}

// Block c + 1 can be factored as soon as its own rows have received block c,
// while the rest of block c's rows are updated; it is opened when both that
// and block c are finished, so each row receives the blocks in order.  Rows
// are dealt out by pivot block: the rows that will be block g's pivots belong
// to thread g mod (number of threads), which updates them for every block
// above and then factors block g itself, so that a row stays in the cache of
// one core for its whole life in the band.  A thread that has finished its own
// rows of the open block takes those another thread has not begun.
void eliminate(int nno, int mb, int threads)
{
    if (nno < 2) return;
    Team team;
    team.nno = nno;
    team.mb = mb;
    team.pivots = std::clamp(block_floats / (mb + 1), 4, max_block_pivots);
    team.threads = std::clamp(threads, 1, max_threads);
    for (int t = 0; t < team.threads; ++t)
        for (auto& rows : team.wide[t].rows) rows.resize(static_cast<std::size_t>(team.pivots) * (mb + 1));
    prepare(team, 1, 0);
    team.factored.store(1, std::memory_order_relaxed);
    open_block(team, 1);
#pragma omp parallel num_threads(team.threads) if (team.threads > 1)
    {
#ifdef _OPENMP
        take_part(team, omp_get_thread_num());
#else
        take_part(team, 0);
#endif
    }
}

} // namespace

int gauss_threads(int mb)
{
#ifdef _OPENMP
    return mb >= shared_half_band ? omp_get_max_threads() : 1;
#else
    (void)mb;
    return 1;
#endif
}

void gauss_elimination(int nno, int mb, int threads)
{
    common::prompt(" Matrix Solution ....");
    eliminate(nno, mb, threads > 0 ? threads : gauss_threads(mb));
    back_substitution(nno, mb);
    common::say();
}

void back_substitution(int nno, int mb)
{
    auto& vdr = result.vdr;
    auto& vv = result.vv;
    if (nno >= 1 && sse(nno, nno) >= 0.0f) vv(nno) = vdr(nno) / sse(nno, nno);
    for (int n = nno - 1; n >= 1; --n) {
        const float d = sse(n, n);
        if (d < 0.0f) continue;
        float sum = vdr(n);
        const int m = std::min(n + mb, nno);
        for (int j = n + 1; j <= m; ++j)
            if (sse(j, j) >= 0.0f) sum = sum - sse(n, j) * vv(j);
        vv(n) = sum / d;
    }
}

} // namespace solver
