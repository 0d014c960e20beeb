// The page's frame-rate cap, on displays of every common rate: the game draws at the cap when
// the display is faster, at the display's rate when it is not, evenly, and a stall brings no
// burst of frames after it.
#include "platform/web/frame_pacer.hpp"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The display frames of `seconds` at `hz`, each up to half a millisecond early or late (a
// fixed pseudo-random jitter, the same every run), and which of them the game drew.
struct Frames {
    std::vector<bool> drawn;
    std::vector<double> times; // of the drawn ones
    int count() const { return static_cast<int>(std::count(drawn.begin(), drawn.end(), true)); }
};

Frames play(double hz, int cap, double seconds, double stallAt = -1.0, double stall = 0.0) {
    web::FramePacer pacer;
    Frames r;
    std::uint32_t seed = 12345u;
    const int frames = static_cast<int>(seconds * hz);
    for (int i = 0; i < frames; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double jitter = (static_cast<double>(seed >> 8) / 16777216.0 - 0.5) * 0.001;
        double t = i / hz + jitter;
        if (stallAt >= 0.0 && t >= stallAt) {
            t += stall;
        }
        r.drawn.push_back(pacer.due(t, cap));
        if (r.drawn.back()) {
            r.times.push_back(t);
        }
    }
    return r;
}

struct Case {
    double hz;
    int cap;
};

TEST(FramePacer, DrawsAtTheCapOrTheDisplaysRateWhicheverIsLower) {
    const Case cases[] = {{60, 0},   {60, 30}, {60, 60},  {60, 144}, {90, 30},   {90, 60}, {120, 30},
                          {120, 60}, {120, 0}, {144, 30}, {144, 60}, {144, 144}, {75, 60}, {50, 60}};
    for (const Case& c : cases) {
        const double seconds = 10.0;
        const double want = (c.cap > 0 ? std::min<double>(c.cap, c.hz) : c.hz) * seconds;
        const int got = play(c.hz, c.cap, seconds).count();
        EXPECT_NEAR(got, want, want * 0.01 + 1.0) << c.hz << " Hz, cap " << c.cap;
    }
}

TEST(FramePacer, ADisplayAMultipleOfTheCapIsTakenEvenly) {
    // The display frames between two of the game's: the same every time.
    const Case cases[] = {{60, 30}, {120, 60}, {120, 30}, {90, 30}, {144, 72}, {60, 60}, {144, 144}};
    for (const Case& c : cases) {
        const Frames r = play(c.hz, c.cap, 5.0);
        const int every = static_cast<int>(c.hz / c.cap + 0.5);
        int last = -1;
        for (int i = 0; i < static_cast<int>(r.drawn.size()); ++i) {
            if (!r.drawn[static_cast<std::size_t>(i)]) {
                continue;
            }
            if (last >= 0) {
                ASSERT_EQ(i - last, every) << c.hz << " Hz, cap " << c.cap << ", display frame " << i;
            }
            last = i;
        }
    }
}

TEST(FramePacer, AStallBringsNoBurstAfterIt) {
    // Half a second without a display frame (the tab hidden), then at 60 Hz again, capped at 30:
    // no two game frames closer than the cap allows (less half a display frame), none hurried
    // to make up the half second.
    const Frames r = play(60.0, 30, 3.0, 1.0, 0.5);
    for (std::size_t i = 1; i < r.times.size(); ++i) {
        ASSERT_GT(r.times[i] - r.times[i - 1], 1.0 / 30.0 - 0.5 / 60.0) << "game frame " << i;
    }
    EXPECT_NEAR(r.count(), 90, 2);
}

} // namespace
