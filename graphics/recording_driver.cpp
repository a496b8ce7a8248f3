/*
 * The test's query helpers plus the recorded calls that have logic of their own. count and only
 * filter the shared calls log by op name. open logs the call and answers with the test's opens
 * flag. fill flattens a polygon, extent measures text from char_w and char_h, and locator drains
 * the queued events.
 */
#include "graphics/recording_driver.hpp"

namespace gks {

int RecordingDriver::count(const std::string& op) const
{
    int n = 0;
    for (const Call& c : calls)
        if (c.op == op) ++n;
    return n;
}

std::vector<RecordingDriver::Call> RecordingDriver::only(const std::string& op) const
{
    std::vector<Call> out;
    for (const Call& c : calls)
        if (c.op == op) out.push_back(c);
    return out;
}

bool RecordingDriver::open(int conid)
{
    rec("open", {static_cast<float>(conid)});
    // open_count rises only when open succeeds, while the "open" call is logged either way.
    if (opens) ++open_count;
    return opens;
}

// The polygon's points, x and y alternating.
void RecordingDriver::fill(int n, const float* x, const float* y)
{
    std::vector<float> v;
    for (int i = 0; i < n; ++i) {
        v.push_back(x[i]);
        v.push_back(y[i]);
    }
    rec("fill", std::move(v));
}

void RecordingDriver::extent(std::string_view s, float& w, float& h)
{
    // The width counts bytes: with char_w 0.5, "abc" measures 1.5 wide and char_h high.
    w = char_w * static_cast<float>(s.size());
    h = char_h;
}

// The next queued event; with none left, the key 0 at the origin.
int RecordingDriver::locator(int e, float& x, float& y)
{
    rec("locator", {static_cast<float>(e)});
    if (events.empty()) {
        x = y = 0.0f;
        return 0;
    }
    const Event ev = events.front();
    events.pop_front();
    x = ev.x;
    y = ev.y;
    return ev.key;
}

} // namespace gks
