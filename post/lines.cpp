// The line drawn on the line screen, cut into the pieces that the force
// integration and the curves along the line work on.
#include "nmpost.hpp"

#include <algorithm>
#include <cmath>

namespace post {

// The line's points, kept in a shared block and read 1-based through xline and yline; the line
// screen fills it and line_pieces walks it.
line_block line;

namespace {

// Pieces of a line of estimated length `len`.
int piece_count(float len, float dpad)
{
    // The length is measured in fifths of dpad and rounded, then multiplied by 20. For example,
    // len 1 and dpad 5 give q 1.5, which truncates to 1, so 20 pieces. A zero dpad makes q
    // infinite or NaN, and both fail the test.
    const float q = len / (dpad / 5.0f) + 0.5f;
    if (!(q < 1.0e6f)) return 2498;   // no length scale (dpad 0): the most pieces
    int m = static_cast<int>(static_cast<float>(static_cast<int>(q)) * 20.0f);
    if (m > 2499) m = 2498;
    return std::max(m, 1);
}

float polar_angle(float x, float y)
{
    float a = std::atan2(y, x);
    // atan2 gives (-pi, pi]; shifting it into [0, 2pi) lets the two end angles be compared
    // directly.
    if (a < 0.0f) a = a + 6.283185f;
    return a;
}

} // namespace

std::vector<LinePiece> line_pieces(int ipon, int icar, float dpad)
{
    std::vector<LinePiece> out;
    for (int i = 1; i < ipon; ++i) {
        float xa = line.xline(i), ya = line.yline(i), xb = line.xline(i + 1), yb = line.yline(i + 1);
        const float chord = std::sqrt((xb - xa) * (xb - xa) + (yb - ya) * (yb - ya));
        if (icar == 1) {
            const int m = piece_count(chord, dpad);
            const float dx = (xb - xa) / static_cast<float>(m), dy = (yb - ya) / static_cast<float>(m);
            for (int k = 0; k < m; ++k)
                out.push_back({xa + dx * static_cast<float>(k), ya + dy * static_cast<float>(k),
                               xa + dx * static_cast<float>(k + 1), ya + dy * static_cast<float>(k + 1)});
            continue;
        }
        float ra = std::sqrt(xa * xa + ya * ya), rb = std::sqrt(xb * xb + yb * yb);
        float aa = polar_angle(xa, ya), ab = polar_angle(xb, yb);
        // After the swap the angle always grows along the piece. For example, ends at 350 and 10
        // degrees sweep from 10 up to 350.
        if (ab < aa) {
            std::swap(ra, rb);
            std::swap(aa, ab);
        }
        // The length estimate is the mean of the chord and the arc at the mean radius. With both
        // radii 1 and a quarter turn, this is (1.414 + 1.571) / 2, about 1.49.
        const float len = (chord + (ab - aa) * (ra + rb) / 2.0f) / 2.0f;
        const int m = piece_count(len, dpad);
        const float dr = (rb - ra) / static_cast<float>(m), da = (ab - aa) / static_cast<float>(m);
        for (int k = 0; k < m; ++k) {
            const float r1 = ra + dr * static_cast<float>(k), a1 = aa + da * static_cast<float>(k);
            const float r2 = ra + dr * static_cast<float>(k + 1), a2 = aa + da * static_cast<float>(k + 1);
            out.push_back({r1 * std::cos(a1), r1 * std::sin(a1), r2 * std::cos(a2), r2 * std::sin(a2)});
        }
    }
    return out;
}

} // namespace post
