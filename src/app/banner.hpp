#pragma once

#include "engine/draw_list.hpp"

#include <string>

namespace app {

// A banner across the middle of the picture: a title and a line under it that slide in, hold and
// fade. The level's start, a wave coming in and a boss's entrance each show one.
struct Banner {
    std::string title;
    std::string subtitle;
    double shownAt = -1.0; // real seconds; negative: never shown
    float seconds = 2.5f;
    eng::Vec4 accent{1.0f, 0.78f, 0.2f, 1.0f};

    bool showing(double now) const { return shownAt >= 0.0 && now >= shownAt && now <= shownAt + seconds; }
};

void drawBanner(const Banner& banner, double now, eng::DrawList& out);

// "GO" with an arrow towards where the fight goes on (+1 screen right, -1 left), pulsing.
inline constexpr const char* kGoCue = "GO";
void drawGoCue(float towards, double now, eng::DrawList& out);

} // namespace app
