#include "app/game.hpp"
#include "app/game_port.hpp"
#include "engine/world.hpp"
#include "game_in_folder.hpp"
#include "platform/desktop/session.hpp"

#include <SDL.h>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

// The first picture never waits for the sound device: with no sound card the sound library
// probes for one for a tenth of a second, and a sound server can take as long to answer. The
// device is asked for once that picture is shown, and then it does open.
TEST(SoundStart, TheDeviceOpensOnceTheFirstPictureIsShownAndNotBefore) {
    // The silent driver: a test plays nothing through the machine's speakers. (Set before the
    // game starts any thread of its own.)
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        testwindow::GameInFolder g("sound-start");
        app::Game& game = g.game;
        desktop::Session window(g.port);
        std::string why;
        ASSERT_TRUE(window.open(game.world(), true, true, why)) << why;
        // The splash's music is asked for from its first frame on, before any picture.
        game.boot();
        game.runFrame();
        window.waitForSound();
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u)
            << "the sound library was started before the first picture";
        window.render(game.world(), 0.0);
        ASSERT_EQ(window.presented(), 1u);
        window.waitForSound();
        EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "no sound device was opened after the first picture";
        // Frames go on with the device open; the session closes it on the way out.
        for (int i = 0; i < 3; ++i) {
            game.runFrame();
            window.render(game.world(), 0.0);
        }
    }
}

} // namespace
