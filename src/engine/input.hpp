#pragma once

#include "engine/keycode.hpp"
#include "engine/math.hpp"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class World;

enum class TouchPhase { Began, Moved, Stationary, Ended };

// A finger (or the mouse, as touch 0) in canvas coordinates: 1280 x 720, origin top left.
struct Touch {
    int id = 0;
    Vec2 position{0.0f};
    Vec2 delta{0.0f}; // movement this frame
    TouchPhase phase = TouchPhase::Began;
    // Lifted in the frame it went down: it stays down for that frame and ends in the next, so a
    // quick tap (a mouse click, a light touch) is seen going down and coming up like a slow one.
    bool endsNextFrame = false;
};

// What the player is doing this frame. The platform, a script or the bot writes it at the start
// of each frame (or between frames); everything else reads it. Edges (pressed, released) are relative to the
// last frame.
class Input {
public:
    explicit Input(World& world);
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    void setKey(KeyCode key, bool down);
    bool key(KeyCode key) const { return down_.contains(key); }
    bool pressed(KeyCode key) const { return down_.contains(key) && !before_.contains(key); }
    bool released(KeyCode key) const { return !down_.contains(key) && before_.contains(key); }
    const std::set<KeyCode>& keysDown() const { return down_; }

    // Named virtual buttons ("Punch"), held by on-screen controls, scripts and the bot.
    void setButton(std::string_view name, bool down);
    bool button(std::string_view name) const { return buttons_.contains(name); }
    std::vector<std::string> buttonsDown() const { return {buttons_.begin(), buttons_.end()}; }
    std::map<std::string, float> axes() const { return {axes_.begin(), axes_.end()}; }

    // Gamepad axes by name ("LeftX", "LeftY"), -1..1.
    void setAxis(std::string_view name, float value);
    float axis(std::string_view name) const;

    // Touches: a new finger begins, moves, and ends; an ended touch is gone the frame after.
    void touchBegin(int id, Vec2 position);
    void touchMove(int id, Vec2 position);
    void touchEnd(int id);
    const std::vector<Touch>& touches() const { return touches_; }
    const Touch* touch(int id) const;

    // Forgets everything held (focus lost, scene of a test reset).
    void clear();

    // Whether the game's window has the focus: an input like the others, recorded and replayed,
    // so that what the game does when the player looks away plays back the same.
    void setFocused(bool focused) { focused_ = focused; }
    bool focused() const { return focused_; }

    // Rolls this frame's state into the last frame's; the world calls it when a frame ends, so
    // that what is written between frames or in the input step counts for the next frame.
    void endFrame();

private:
    std::set<KeyCode> down_;
    std::set<KeyCode> before_;
    std::map<std::string, float, std::less<>> axes_;
    std::set<std::string, std::less<>> buttons_;
    std::vector<Touch> touches_;
    bool focused_ = true;
};

} // namespace eng
