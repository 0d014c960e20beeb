#pragma once

#include "engine/time.hpp"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

struct SDL_Window;
namespace eng {
class World;
}

namespace desktop {

class GlRenderer;

// The window of a run: SDL video, an OpenGL 3.3 context, sound, and the player's input turned
// into the engine's input state.
class Session {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Opens the window (hidden and offscreen when asked); false with a reason when it cannot.
    bool open(eng::World& world, bool offscreen, bool sound, std::string& why);
    // Reads the platform's events into the world's input; false when the player closes the window.
    bool pump(eng::World& world);
    void render(eng::World& world, double fps);
    bool screenshot(const std::filesystem::path& file);
    void setScreenshotDir(std::filesystem::path dir) { shotDir_ = std::move(dir); }
    // While a session is recorded, a full-screen ad ends on its own rather than by a click.
    void setAdsCloseThemselves(bool on) { adsCloseThemselves_ = on; }

private:
    void pauseLevel(eng::World& world);
    void key(eng::World& world, int scancode, bool down);
    void pad(eng::World& world, int button);
    bool menuFocus(eng::World& world) const;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<GlRenderer> renderer_;
    std::filesystem::path shotDir_;
    bool wantShot_ = false;
    bool mouseDown_ = false;
    bool fullscreen_ = false;
    bool adsCloseThemselves_ = false;
    std::chrono::steady_clock::time_point lastSwap_{};
};

} // namespace desktop
