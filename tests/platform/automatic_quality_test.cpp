#include "app/game.hpp"
#include "app/game_port.hpp"
#include "engine/world.hpp"
#include "platform/desktop/gl_renderer.hpp"
#include "platform/desktop/session.hpp"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A street drawn in a hidden window for `frames` frames, each picture timed by a clock that
// moves `ms` between two readings: the rung automatic quality ends on.
int rungAfter(int frames, double ms, bool follows) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("kestrune-automatic-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    app::GameConfig config;
    config.dataDir = dir;
    app::Game game(config);
    app::GamePort port(game.world());
    desktop::Session window(port);
    std::string why;
    if (!window.open(game.world(), true, false, why)) {
        ADD_FAILURE() << why;
        return -2;
    }
    double now = 0.0;
    window.setClock([&now, ms] { return now += ms / 1000.0; });
    window.setHiddenFollowsAutomatic(follows);
    game.boot();
    game.runFrame();
    game.world().loadScene("1");
    for (int i = 0; i < frames; ++i) {
        game.runFrame();
        window.render(game.world(), 60.0);
    }
    const int rung = window.renderer()->automaticStep();
    std::filesystem::remove_all(dir);
    return rung;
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

} // namespace
