#include "app/game.hpp"
#include "app/game_port.hpp"
#include "engine/world.hpp"
#include "game_in_folder.hpp"
#include "platform/desktop/session.hpp"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

struct Extras {
    bool shadows, shadowMaps, bloom, foreground, surfaces;
};

Extras extrasOf(const desktop::GlRenderer::Quality& q) {
    return {q.shadows, q.shadowMaps, q.bloom, q.foreground, q.surfaces};
}

// A shown window's first picture leaves the extras out, so that the software GL makes fewer
// drawing routines before the window first shows; every picture after it has the full look the
// quality asks for, and the renderer's own quality is left as it was chosen.
TEST(FirstPicture, AShownWindowsFirstPictureIsPlainAndEveryOneAfterItFull) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::unsetenv("KESTRUNE_QUALITY");
    // A window shown in the window system SDL draws off the screen: no display needed.
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    {
        testwindow::GameInFolder g("first-picture");
        app::Game& game = g.game;
        desktop::Session window(g.port);
        std::string why;
        ASSERT_TRUE(window.open(game.world(), false, false, why)) << why;
        game.boot();
        game.runFrame();
        window.render(game.world(), 0.0);
        ASSERT_EQ(window.presented(), 1u);
        const Extras first = extrasOf(window.shownQuality());
        EXPECT_FALSE(first.shadows || first.shadowMaps || first.bloom || first.foreground || first.surfaces)
            << "the first picture was drawn with its extras";
        // The splash's next frames: the first of them is drawn again at the full look (the
        // software GL's automatic quality starts at its best), and so is every one after it.
        for (int i = 0; i < 4; ++i) {
            game.runFrame();
            window.render(game.world(), 0.0);
            const Extras later = extrasOf(window.shownQuality());
            EXPECT_TRUE(later.shadows && later.bloom && later.foreground && later.surfaces)
                << "picture " << window.presented() << " lacks its extras";
        }
        EXPECT_GE(window.presented(), 2u) << "the plain first picture was never replaced";
    }
}

// A hidden window's pictures (tests, screenshots, benchmarks) are all drawn at the full look,
// the first too.
TEST(FirstPicture, AHiddenWindowsFirstPictureIsFull) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::unsetenv("KESTRUNE_QUALITY");
    {
        testwindow::GameInFolder g("first-hidden");
        app::Game& game = g.game;
        desktop::Session window(g.port);
        std::string why;
        ASSERT_TRUE(window.open(game.world(), true, false, why)) << why;
        game.boot();
        game.runFrame();
        window.render(game.world(), 0.0);
        ASSERT_EQ(window.presented(), 1u);
        const Extras first = extrasOf(window.shownQuality());
        EXPECT_TRUE(first.shadows && first.bloom && first.foreground && first.surfaces);
    }
}

} // namespace
