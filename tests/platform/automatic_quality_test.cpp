#include "app/game.hpp"
#include "app/game_port.hpp"
#include "engine/world.hpp"
#include "game_in_folder.hpp"
#include "platform/desktop/gl_renderer.hpp"
#include "platform/desktop/session.hpp"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A street drawn in a hidden window for `frames` frames, each picture timed by a clock that
// moves `ms` between two readings: the rung automatic quality ends on.
int rungAfter(int frames, double ms, bool follows) {
    testwindow::GameInFolder g("automatic");
    desktop::Session window(g.port);
    std::string why;
    if (!window.open(g.game.world(), true, false, why)) {
        ADD_FAILURE() << why;
        return -2;
    }
    double now = 0.0;
    window.setClock([&now, ms] { return now += ms / 1000.0; });
    window.setHiddenFollowsAutomatic(follows);
    g.bootInto("1", 0);
    for (int i = 0; i < frames; ++i) {
        g.game.runFrame();
        window.render(g.game.world(), 60.0);
    }
    return window.renderer()->automaticStep();
}

// The render benchmark's window is hidden and must draw what a player's window would: its
// quality follows its pictures' cost as a shown window's does. A test's hidden window keeps its
// quality, so its pictures do not change with the machine's load.
TEST(AutomaticQuality, AHiddenWindowFollowsThePicturesCostOnlyWhenTold) {
    ::unsetenv("KESTRUNE_QUALITY");
    struct Case {
        const char* name;
        bool follows;
        double ms;
        int rung;
    };
    // The budget is a share of a 60 Hz frame; a window of pictures over it by a fifth is a step.
    const double over = desktop::QualityGovernor::renderBudget(60) * 1000.0 * 1.3;
    const double within = desktop::QualityGovernor::renderBudget(60) * 1000.0 * 0.5;
    const std::vector<Case> cases = {
        {"told, slow", true, over, 1},
        {"told, quick", true, within, 0},
        {"not told, slow", false, over, 0},
    };
    const int frames = static_cast<int>(desktop::QualityGovernor::kWindow) + 15;
    for (const Case& c : cases) {
        EXPECT_EQ(rungAfter(frames, c.ms, c.follows), c.rung) << c.name;
    }
}

// A picture read back, and two measures of it over a band of rows (fractions of its height).
struct Shot {
    int w = 0;
    int h = 0;
    std::vector<unsigned char> px;
    const unsigned char* at(int x, int y) const {
        return &px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) *
                   4];
    }
    // How sharp its edges are in a rectangle (fractions of the picture): the mean step in
    // brightness from a pixel to the next across.
    double sharpness(double left, double top, double right, double bottom) const {
        double sum = 0.0;
        int n = 0;
        for (int y = static_cast<int>(top * h); y < static_cast<int>(bottom * h); ++y) {
            for (int x = static_cast<int>(left * w); x + 1 < static_cast<int>(right * w); ++x) {
                const unsigned char* a = at(x, y);
                const unsigned char* b = at(x + 1, y);
                sum += std::abs((a[0] + a[1] + a[2]) - (b[0] + b[1] + b[2]));
                ++n;
            }
        }
        return n ? sum / n : 0.0;
    }
    // Pixels in the fighter's ring's cyan.
    int cyan(double top, double bottom) const {
        int n = 0;
        for (int y = static_cast<int>(top * h); y < static_cast<int>(bottom * h); ++y) {
            for (int x = 0; x < w; ++x) {
                const unsigned char* p = at(x, y);
                n += p[0] < 150 && p[1] > 170 && p[2] > 200 ? 1 : 0;
            }
        }
        return n;
    }
};

Shot read(desktop::Session& window, const std::filesystem::path& file) {
    Shot s;
    EXPECT_TRUE(window.screenshot(file));
    int comp = 0;
    unsigned char* data = stbi_load(file.c_str(), &s.w, &s.h, &comp, 4);
    if (!data) {
        ADD_FAILURE() << "cannot read " << file;
        return s;
    }
    s.px.assign(data, data + static_cast<std::size_t>(s.w) * static_cast<std::size_t>(s.h) * 4);
    stbi_image_free(data);
    return s;
}

// However far automatic quality steps down, the player still reads the fight: the street is
// drawn with fewer pixels and blown up, but the HUD over it stays sharp at the window's own size
// and the fighter's ring is still on the ground.
TEST(AutomaticQuality, TheLowestRungKeepsTheHudSharpAndTheFightersRing) {
    // The best picture is the top rung's, whatever the machine's environment asks.
    ::unsetenv("KESTRUNE_QUALITY");
    testwindow::GameInFolder g("lowest");
    app::Game& game = g.game;
    const std::filesystem::path& dir = g.dir.path();
    desktop::Session window(g.port);
    std::string why;
    ASSERT_TRUE(window.open(game.world(), true, false, why)) << why;
    g.bootInto("1", 60);
    // The HUD is laid out for the window the frame after it is first seen.
    window.render(game.world(), 0.0);
    window.render(game.world(), 0.0);
    const Shot best = read(window, dir / "best.png");
    const std::vector<desktop::GlRenderer::Quality> ladder = window.renderer()->ladder();
    ASSERT_LT(ladder.back().scale, 1.0f);
    window.renderer()->setQuality(ladder.back());
    window.render(game.world(), 0.0);
    const Shot lowest = read(window, dir / "lowest.png");
    ASSERT_EQ(best.px.size(), lowest.px.size());
    // The street itself is softer (the measure tells a blown-up picture); the clock on its
    // plate in the HUD's bar is not.
    EXPECT_LT(lowest.sharpness(0.0, 0.3, 1.0, 0.95), best.sharpness(0.0, 0.3, 1.0, 0.95) * 0.9);
    const double clock = best.sharpness(0.44, 0.08, 0.56, 0.14);
    EXPECT_GT(clock, 10.0);
    EXPECT_GT(lowest.sharpness(0.44, 0.08, 0.56, 0.14), clock * 0.95);
    EXPECT_GT(best.cyan(0.3, 1.0), 100);
    EXPECT_GT(lowest.cyan(0.3, 1.0), best.cyan(0.3, 1.0) / 2);
}

} // namespace
