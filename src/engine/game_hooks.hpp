#pragma once

#include "engine/keycode.hpp"
#include "engine/math.hpp"

#include <functional>
#include <memory>
#include <string>

namespace eng {

struct DrawList;
class SoundBank;

// The picture-quality preset the player chose; automatic lets the platform pick by how fast
// frames come.
enum class PictureQuality : int { Automatic = 0, Low = 1, Medium = 2, High = 3 };

// How the player wants the game shown; the platform reads it each frame and follows changes.
struct DisplaySettings {
    bool fullscreen = false;
    PictureQuality quality = PictureQuality::Automatic;
    // Frames a second at most: 30 or 60.
    int frameRateCap = 60;
    // A short buzz on a heavy blow, where the device can.
    bool vibration = true;
};

// Whether a knock-down blow (its ring on the street) landed since the frame drawn at `since`
// (real seconds, the draw list's clock): given or taken, each is felt once.
bool heavyBlowSince(const DrawList& frame, double since);
// Whether the platform buzzes the device (a phone's motor, a pad's rumble) for the frame just
// built: a heavy blow landed, and the player left vibration on.
bool rumbleWanted(const DrawList& frame, double since, const DisplaySettings& settings);

// What a platform with a window may do for the game.
struct PlatformServices {
    std::function<void(const std::string&)> setClipboard;
    // Whether the game may close itself: a browser's page cannot, so it offers no Quit.
    bool canClose = true;
    // A touch screen is the device's first way in (a phone): no keyboard hints until a key.
    bool touchFirst = false;
};

// The game's side of the platform seam. The platform writes held keys, pad buttons and axes into
// the world's input itself; everything that needs a rule (touches, menu keys, focus, quitting)
// it hands over here, and each frame it asks for the draw list.
class GameHooks {
public:
    virtual ~GameHooks() = default;
    virtual void platformReady(const PlatformServices& services) = 0;
    // A key or pad button went down (not a key repeat); pad buttons from KeyCode::PadA on.
    virtual void keyPressed(KeyCode key) = 0;
    // A finger (or the mouse, as touch 0) in canvas coordinates.
    virtual void touchBegan(int id, Vec2 at) = 0;
    virtual void touchMoved(int id, Vec2 at) = 0;
    virtual void touchEnded(int id, Vec2 at) = 0;
    virtual void focusLost() = 0;
    virtual void focusGained() = 0;
    virtual void quitAsked() = 0;
    // The platform's back (a browser's back button): true when the game keeps the player (a
    // fight pauses and its panel asks), false when the platform may go back.
    virtual bool backAsked() { return false; }
    // The window's size in its own pixels, and how many of them make a page's (CSS) pixel: 1 on
    // the desktop, the device's ratio in a browser.
    virtual void windowResized(int width, int height, double pixelRatio) = 0;
    virtual void buildFrame(DrawList& out, double fps) = 0;
    // The game's sounds for the platform's mixer; without `effects`, only what start-up needs at
    // once (the music), the rest being asked for again, from another thread, with `effects`.
    virtual std::shared_ptr<const SoundBank> soundBank(bool effects) = 0;
    // The player's display settings (window or full screen, picture quality, frame-rate cap).
    virtual DisplaySettings displaySettings() const { return {}; }
};

} // namespace eng
