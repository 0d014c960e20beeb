#pragma once

#include "engine/game_hooks.hpp"
#include "engine/time.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

struct SDL_Window;
union SDL_Event;
namespace eng {
class Input;
class GameHooks;
class World;
struct DrawList;
} // namespace eng

namespace desktop {

class GlRenderer;
class MixerAudio;

// The window of a run: SDL video, an OpenGL 3.3 context, sound, and the player's input turned
// into the engine's input state. What the input means and what a frame shows is the game's:
// the session hands it events through its hooks and draws the list it gets back.
class Session {
public:
    explicit Session(eng::GameHooks& game);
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
    // The draw list of the last frame drawn (a still frame since draws the same picture).
    const eng::DrawList& lastFrame() const { return *drawn_; }
    // Pictures presented so far (a still screen presents none after its first).
    std::uint64_t presented() const { return presented_; }
    // The people the last frame drew (those in the picture).
    int unitsDrawn() const;
    // The renderer, for measuring it (null before open()).
    GlRenderer* renderer() { return renderer_.get(); }

private:
    eng::GameHooks& game_;
    // The list being built, and the one whose picture is on screen.
    std::unique_ptr<eng::DrawList> list_;
    std::unique_ptr<eng::DrawList> drawn_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<GlRenderer> renderer_;
    // The world's sound backend, while it opens its device: the world outlives its window.
    MixerAudio* sound_ = nullptr;
    std::filesystem::path shotDir_;
    bool wantShot_ = false;
    bool fullscreen_ = false;
    bool offscreen_ = false;
    // The player's display settings as last applied, so that a change is followed once and F11
    // still switches in between.
    std::optional<eng::DisplaySettings> applied_;
    void follow(const eng::DisplaySettings& wanted);
    // Tells the game the window's size whenever it differs from the last it was told, so that
    // a change that came with no event is followed too.
    void followSize();
    int toldW_ = 0;
    int toldH_ = 0;
    void keyEvent(eng::Input& in, const SDL_Event& e);
    void pointerEvent(const SDL_Event& e);
    void padEvent(eng::Input& in, const SDL_Event& e);
    // A heavy blow given or taken, felt in the hands.
    void rumblePads();
    // Waits out the rest of a frame at `target` frames a second since the last one.
    void pace(int target);
    // Set when the picture on screen must be drawn again whatever the list (exposed, new quality).
    bool redraw_ = true;
    std::uint64_t presented_ = 0;
    int drawnW_ = -1;
    int drawnH_ = -1;
    float drawnScale_ = -1.0f;
    int drawnMsaa_ = -1;
    bool drawnShadows_ = false;
    std::chrono::steady_clock::time_point lastSwap_{};
    std::chrono::steady_clock::time_point lastPresent_{};
    std::chrono::steady_clock::time_point lastDrawn_{};
};

} // namespace desktop
