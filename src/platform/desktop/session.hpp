#pragma once

#include "engine/game_hooks.hpp"
#include "engine/time.hpp"
#include "platform/desktop/screen_picture.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

struct SDL_Window;
union SDL_Event;
namespace eng {
enum class PictureChange;
class Input;
class GameHooks;
class World;
struct DrawList;
} // namespace eng

namespace desktop {

class GlRenderer;
class MixerAudio;
struct PixelRect;

// The window of a run: SDL video, an OpenGL 3.3 context, sound, and the player's input turned
// into the engine's input state. What the input means and what a frame shows is the game's:
// the session hands it events through its hooks and draws the list it gets back.
class Session {
public:
    explicit Session(eng::GameHooks& game);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Opens the window (hidden and offscreen when asked) at `width` x `height`, a shown one no
    // larger than the display leaves room for; false with a reason when it cannot.
    bool open(eng::World& world, bool offscreen, bool sound, std::string& why, int width = 1280,
              int height = 720);
    // Reads the platform's events into the world's input; false when the player closes the window.
    bool pump(eng::World& world);
    void render(eng::World& world, double fps);
    bool screenshot(const std::filesystem::path& file);
    void setScreenshotDir(std::filesystem::path dir) { shotDir_ = std::move(dir); }
    // The draw list of the last frame drawn (a still frame since draws the same picture).
    const eng::DrawList& lastFrame() const { return picture_.shown(); }
    // Pictures presented so far (a still screen presents none after its first).
    std::uint64_t presented() const { return presented_; }
    // The people the last frame drew (those in the picture).
    int unitsDrawn() const;
    // The quality the picture on screen was drawn at (a shown window's first is plain).
    const GlRenderer::Quality& shownQuality() const { return picture_.quality(); }
    // Pictures drawn only round their people on show, the rest as it was (of presented).
    std::uint64_t partlyDrawn() const { return partial_; }
    // How many pictures a second show people on show moving on their own (6 unless told).
    void setShowcaseRate(double perSecond) { picture_.setShowcaseRate(perSecond); }
    // Whether a picture where only people on show move is drawn only round them (the default)
    // or whole; a change draws the picture again.
    void setPartPictures(bool on) {
        partPictures_ = on;
        picture_.invalidate();
    }
    // Waits until the sound device, asked for once the first picture is shown, has opened or
    // failed to (at once when there is no sound or nothing was asked yet).
    void waitForSound();
    // The renderer, for measuring it (null before open()).
    GlRenderer* renderer() { return renderer_.get(); }
    // Whether a hidden window's quality follows its pictures' drawing times under automatic
    // quality, as a shown window's always does: the render benchmark's window does, to measure
    // what a player's window would draw. Else a hidden window keeps the quality it starts with,
    // so that a test's pictures are the same on a busy machine as on a quiet one.
    void setHiddenFollowsAutomatic(bool on) { hiddenFollows_ = on; }
    // The clock a picture's drawing is timed by, in seconds (a steady clock unless told).
    void setClock(std::function<double()> clock) {
        if (clock) {
            clock_ = std::move(clock);
        }
    }

private:
    eng::GameHooks& game_;
    // The list being built, the one whose picture is on screen, and whether a frame draws.
    ScreenPicture picture_;
    // What a picture drawn only round its people on show is drawn from.
    std::unique_ptr<eng::DrawList> part_;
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
    // Makes what the first picture did not need: the people's shader, the sound effects, the
    // pads and the sound device.
    void afterFirstPicture(eng::World& world);
    // Full screen or back to the window as it was. Where nothing manages windows (a bare X
    // server) a request for full screen is never carried out, and the window would keep its size
    // while the game draws for the screen's: there the session moves and sizes it itself.
    void setFullscreen(bool on);
    bool managed_ = true;
    int windowedX_ = 0;
    int windowedY_ = 0;
    int windowedW_ = 1280;
    int windowedH_ = 720;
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
    // Draws list_ into the window: whole, or only round its people on show when that is all
    // that changed since drawn_. False when it is on screen already (no swap wanted).
    bool draw(eng::PictureChange change, int dw, int dh);
    // Presents a part of the back buffer alone, where the window system can; empty elsewhere.
    std::function<void(const PixelRect&)> partPresent_;
    void findPartPresent();
    // The kept copy of the picture with people on show: made (w x h) and given the window's
    // pixels in `what`; copied back to the window; let go.
    bool keepPicture(int w, int h, PixelRect what);
    void copyKept(bool toWindow, PixelRect r);
    void dropKept();
    unsigned kept_ = 0;
    unsigned keptColor_ = 0;
    int keptW_ = -1;
    int keptH_ = -1;
    bool keptValid_ = false;
    std::uint64_t partial_ = 0;
    bool partPictures_ = true;
    std::uint64_t presented_ = 0;
    std::chrono::steady_clock::time_point lastSwap_{};
    bool hiddenFollows_ = false;
    std::function<double()> clock_;
    // Under automatic quality, times a picture drawn whole (from `started` until the GL has
    // finished it) against the share of a display frame its drawing may take.
    void timeForQuality(double started, int cap);
};

} // namespace desktop
