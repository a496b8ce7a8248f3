// Region outlines of an unstructured mesh.  The post-processor draws a
// region by its outline (filled, and its sides where the materials change)
// and finds the region under a click by counting crossings of that outline;
// so every region must be one closed polygon without holes, holding at most
// max_outline points.  The elements of one material and source are grown
// into such pieces: an element joins a piece only when the piece stays a
// disc (the element meets it along one connected run of sides and no other
// corner) and its outline stays within the limit.  Two pieces of the same
// material share their sides, which the post-processor neither draws nor
// fills differently, so the cut between them does not show.
#include "nmmesh.hpp"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <unordered_map>

namespace nmmesh {

std::vector<files::Region> regions(const files::ProblemData& p)
{
    const int nel = p.nel;
    auto corners = [&](int e) { return p.ktri(e, 4) == 0 ? 3 : 4; };
    auto corner = [&](int e, int j) { return p.ktri(e, 1 + (j % corners(e))); };

    // The element across side j (corner j to j+1) of element e, 0 if none.
    std::unordered_map<std::uint64_t, std::array<int, 2>> sides;
    auto key = [](int a, int b) {
        if (a > b) std::swap(a, b);
        return (static_cast<std::uint64_t>(a) << 32) | static_cast<std::uint32_t>(b);
    };
    for (int e = 1; e <= nel; ++e)
        for (int j = 0; j < corners(e); ++j) {
            auto& s = sides[key(corner(e, j), corner(e, j + 1))];
            (s[0] == 0 ? s[0] : s[1]) = e;
        }
    common::Mat2<int> across(nel, 4);
    for (int e = 1; e <= nel; ++e)
        for (int j = 0; j < corners(e); ++j) {
            const auto& s = sides[key(corner(e, j), corner(e, j + 1))];
            across(e, j + 1) = s[0] == e ? s[1] : s[0];
        }
    auto same = [&](int a, int b) { return p.ktri(a, 5) == p.ktri(b, 5) && p.cotri(a) == p.cotri(b); };

    std::vector<int> piece(static_cast<std::size_t>(nel + 1), 0);
    std::vector<int> touching(static_cast<std::size_t>(p.nno + 1), 0);   // elements of the piece at a node
    std::vector<files::Region> out;
    int npiece = 0;
    for (int seed = 1; seed <= nel; ++seed) {
        if (piece[static_cast<std::size_t>(seed)] != 0) continue;
        const int id = ++npiece;
        std::vector<int> members;
        int sides_out = 0;   // sides of the piece's outline
        auto shared = [&](int e, int j) {
            const int o = across(e, j % corners(e) + 1);
            return o != 0 && piece[static_cast<std::size_t>(o)] == id;
        };
        auto add = [&](int e, int m) {
            piece[static_cast<std::size_t>(e)] = id;
            members.push_back(e);
            for (int j = 0; j < corners(e); ++j) ++touching[static_cast<std::size_t>(corner(e, j))];
            sides_out += corners(e) - 2 * m;
        };
        // The number of sides e shares with the piece when it may join, else -1.
        auto joins = [&](int e) {
            const int k = corners(e);
            int m = 0, runs = 0;
            for (int j = 0; j < k; ++j) {
                if (shared(e, j)) ++m;
                if (shared(e, j) && !shared(e, j + k - 1)) ++runs;
            }
            if (m == 0 || m == k || runs != 1) return -1;
            for (int j = 0; j < k; ++j)
                if (touching[static_cast<std::size_t>(corner(e, j))] > 0 && !shared(e, j) && !shared(e, j + k - 1))
                    return -1;
            if (sides_out + k - 2 * m > max_outline - 1) return -1;
            return m;
        };
        add(seed, 0);
        std::deque<int> queue;
        auto push_neighbours = [&](int e) {
            for (int j = 1; j <= corners(e); ++j) {
                const int o = across(e, j);
                if (o != 0 && piece[static_cast<std::size_t>(o)] == 0 && same(o, seed)) queue.push_back(o);
            }
        };
        push_neighbours(seed);
        // Elements refused now may join once their neighbours have.
        for (;;) {
            std::vector<int> later;
            int added = 0;
            while (!queue.empty()) {
                const int e = queue.front();
                queue.pop_front();
                if (piece[static_cast<std::size_t>(e)] != 0) continue;
                const int m = joins(e);
                if (m < 0) {
                    later.push_back(e);
                    continue;
                }
                add(e, m);
                ++added;
                push_neighbours(e);
            }
            if (added == 0 || later.empty()) break;
            queue.assign(later.begin(), later.end());
        }
        // The outline: the sides not shared within the piece, counter-clockwise
        // as the elements run, followed from the lowest node round to it.
        std::unordered_map<int, int> next;
        int start = p.nno + 1;
        for (int e : members)
            for (int j = 0; j < corners(e); ++j)
                if (!shared(e, j)) {
                    next[corner(e, j)] = corner(e, j + 1);
                    start = std::min(start, corner(e, j));
                }
        files::Region r;
        r.mat = p.ktri(seed, 5);
        r.corr = p.cotri(seed);
        int v = start;
        do {
            r.x.push_back(p.x(v));
            r.y.push_back(p.y(v));
            v = next.at(v);
        } while (v != start && r.x.size() <= next.size());
        r.x.push_back(p.x(start));
        r.y.push_back(p.y(start));
        out.push_back(std::move(r));
        for (int e : members)
            for (int j = 0; j < corners(e); ++j) touching[static_cast<std::size_t>(corner(e, j))] = 0;
    }
    return out;
}

} // namespace nmmesh
