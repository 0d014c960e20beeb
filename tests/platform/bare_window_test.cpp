// Run by ctest on a bare X server of its own (a 1000x600 screen and no window manager), where
// nothing carries out a window's request for full screen.
#include "app/game.hpp"
#include "app/game_port.hpp"
#include "engine/world.hpp"
#include "platform/desktop/session.hpp"
#include "platform/desktop/window_system.hpp"

#include <SDL.h>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

namespace desktop {
std::ostream& operator<<(std::ostream& o, const WindowPlace& g) {
    return o << g.width << "x" << g.height << " at " << g.x << "," << g.y;
}
} // namespace desktop

namespace {

using Geometry = desktop::WindowPlace;

// Where the X server has the window.
Geometry onServer(SDL_Window* window) {
    return desktop::placeOnServer(window).value_or(Geometry{});
}

class BareWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) {
            GTEST_SKIP() << "no X display (ctest runs this on a server of its own)";
        }
        config_.dataDir = dir_;
        std::filesystem::create_directories(dir_);
        game_ = std::make_unique<app::Game>(config_);
        port_ = std::make_unique<app::GamePort>(game_->world());
        session_ = std::make_unique<desktop::Session>(*port_);
        std::string why;
        ASSERT_TRUE(session_->open(game_->world(), false, false, why)) << why;
        window_ = SDL_GL_GetCurrentWindow();
        ASSERT_NE(window_, nullptr);
        game_->boot();
    }
    void TearDown() override {
        session_.reset();
        port_.reset();
        game_.reset();
        std::filesystem::remove_all(dir_);
    }
    void pressF11() {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = SDL_GetWindowID(window_);
        e.key.keysym.scancode = SDL_SCANCODE_F11;
        SDL_PushEvent(&e);
        e.type = SDL_KEYUP;
        SDL_PushEvent(&e);
    }
    // Frames until the server has the window at `wanted` (and a few more for the picture to
    // follow), at most two seconds' worth.
    Geometry framesUntil(const Geometry& wanted) {
        Geometry g;
        for (int i = 0, settled = 0; i < 120 && settled < 5; ++i) {
            session_->pump(game_->world());
            game_->runFrame();
            session_->render(game_->world(), 60.0);
            g = onServer(window_);
            settled = g == wanted ? settled + 1 : 0;
        }
        return g;
    }
    // The size of the picture the session draws, read back from a screenshot of it.
    std::pair<int, int> pictureSize() {
        const auto file = dir_ / "shot.png";
        if (!session_->screenshot(file)) {
            return {0, 0};
        }
        int w = 0;
        int h = 0;
        int comp = 0;
        stbi_info(file.c_str(), &w, &h, &comp);
        return {w, h};
    }

    std::filesystem::path dir_ =
        std::filesystem::temp_directory_path() / ("kestrune-bare-" + std::to_string(::getpid()));
    app::GameConfig config_;
    std::unique_ptr<app::Game> game_;
    std::unique_ptr<app::GamePort> port_;
    std::unique_ptr<desktop::Session> session_;
    SDL_Window* window_ = nullptr;
};

TEST_F(BareWindow, FullScreenAndBackEachFillTheWindowUncut) {
    ASSERT_FALSE(desktop::windowsManaged(window_)) << "this test needs a display with no window manager";
    SDL_Rect screen;
    ASSERT_EQ(SDL_GetDisplayBounds(0, &screen), 0);
    // The 1280x720 window asked for is made to fit the smaller screen, whole and of its shape.
    const Geometry first = framesUntil(onServer(window_));
    EXPECT_GE(first.x, 0);
    EXPECT_GE(first.y, 0);
    EXPECT_LE(first.x + first.width, screen.w);
    EXPECT_LE(first.y + first.height, screen.h);
    EXPECT_NEAR(static_cast<double>(first.width) / first.height, 16.0 / 9.0, 0.01);

    pressF11();
    const Geometry whole{screen.x, screen.y, screen.w, screen.h};
    EXPECT_EQ(framesUntil(whole), whole);
    EXPECT_EQ(pictureSize(), std::make_pair(screen.w, screen.h));

    pressF11();
    EXPECT_EQ(framesUntil(first), first);
    EXPECT_EQ(pictureSize(), std::make_pair(first.width, first.height));
}

} // namespace
