#pragma once

#include "engine/game_hooks.hpp"
#include "engine/keycode.hpp"
#include "platform/desktop/screen_picture.hpp"
#include "platform/web/frame_pacer.hpp"
#include "platform/web/picture_ladder.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace eng {
class GameHooks;
class World;
struct DrawList;
} // namespace eng

namespace web {

class WebAudio;

// The page's canvas: a WebGL 2 context drawn by the desktop's renderer, the browser's keyboard,
// touches, mouse and gamepads turned into the engine's input, and the canvas kept at the window's
// size. As on the desktop, what the input means and what a frame shows is the game's, through its
// hooks, and the player's display settings are followed.
class Session {
public:
    explicit Session(eng::GameHooks& game);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Takes the canvas (a CSS selector); false with a reason when WebGL 2 is not to be had.
    bool open(eng::World& world, const std::string& canvas, std::string& why);
    // Whether the game takes this display frame, at the frame-rate cap it last asked for: asked
    // first thing in each of the browser's frames, which the game skips whole when not.
    bool frameDue(double nowSeconds);
    // Follows the window's size and reads the gamepads, once a frame before the game's.
    void pump();
    void render(double fps);
    const eng::DrawList& lastFrame() const { return picture_.latest(); }
    // The picture as the renderer draws it now: street pixels (a fraction of the canvas's),
    // multisampling and the key light's shadows, the device's pixels a CSS pixel, the canvas's
    // own pixels a CSS pixel and its size (where the HUD is drawn); for the page's tests.
    struct Picture {
        float scale = 1.0f;
        int msaa = 0;
        bool shadows = true;
        double pixelRatio = 1.0;
        double canvasDensity = 1.0;
        int width = 0;
        int height = 0;
    };
    Picture picture() const;

    // Used by the browser's callbacks.
    void key(std::string_view code, bool down);
    void touch(int id, float x, float y, int phase);
    void focus(bool gained);

private:
    void followSize();
    void follow(const eng::DisplaySettings& wanted);
    // Automatic from the top of the page's ladder for the device's density, or the player's
    // preset: the street's quality and the canvas's density.
    void choosePicture(eng::PictureQuality quality);
    // Tops up the sound's queue once a frame; the effects' bank comes after the first frame.
    void feedSound();

    eng::GameHooks& game_;
    eng::World* world_ = nullptr;
    std::string canvas_;
    // The list being built, the one on the canvas, and whether a frame draws.
    desktop::ScreenPicture picture_;
    std::unique_ptr<desktop::GlRenderer> renderer_;
    // Automatic's steps on this page and where it stands on them (none under a preset).
    PictureLadder ladder_;
    std::unique_ptr<desktop::QualityGovernor> governor_;
    std::string rendererName_; // the GPU's, where the browser tells it
    std::optional<eng::DisplaySettings> applied_;
    FramePacer pacer_;
    int width_ = 0;
    int height_ = 0;
    double pixelRatio_ = 0.0;    // none yet: the first size sets it
    double canvasDensity_ = 1.0; // the canvas's own pixels a CSS pixel the picture wants
    double shownDensity_ = 0.0;  // and the one the canvas has now (0: not sized yet)
    double lastFrame_ = 0.0;     // when the last drawn frame began (seconds), 0 for none
    unsigned pads_ = 0;          // buttons held last frame, one bit each
    WebAudio* audio_ = nullptr;  // owned by the world's audio
    long frames_ = 0;
};

// The engine's key for a browser key code ("KeyA", "ArrowLeft", "Enter"), None for the others.
eng::KeyCode keyForCode(std::string_view code);

} // namespace web
