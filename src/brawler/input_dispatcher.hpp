#pragma once

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/world.hpp"
#include "state/records.hpp"

#include <functional>
#include <map>
#include <string>
#include <vector>

// The input dispatcher's subscribers and shared flags, one set per run: a component may
// subscribe before any dispatcher exists.
class InputEvents {
public:
    using ActionHandler = std::function<void(const std::string& action, BUTTONSTATE state)>;
    using DirectionHandler = std::function<void(eng::Vec2 input, bool doubleTapActive)>;

    explicit InputEvents(eng::World&) {}

    std::uint64_t onAction(ActionHandler h);
    std::uint64_t onDirection(DirectionHandler h);
    void unsubscribe(std::uint64_t id);

    void raiseAction(const std::string& action, BUTTONSTATE state);
    void raiseDirection(eng::Vec2 input, bool doubleTap);

    // True while "Defend" is held.
    bool defendKeyDown = false;
    // True while "Run" is held.
    bool runKeyDown = false;
    // The last direction sent, and whether a double tap is running.
    eng::Vec2 direction{0.0f};
    bool doubleTapActive = false;

private:
    std::uint64_t next_ = 1;
    std::vector<std::pair<std::uint64_t, ActionHandler>> actions_;
    std::vector<std::pair<std::uint64_t, DirectionHandler>> directions_;
};

// An on-screen control: a button that holds an action while touched, or a stick.
class TouchControl final : public eng::Component {
public:
    std::string action; // empty for the stick
    bool stick = false;
    float stickRadius = 80.0f;

    // A stick floats: a thumb that lands in the left part of the screen, below the HUD, makes
    // the stick where it landed, and the knob follows it. What the last frame read, for drawing.
    bool held() const { return finger_ >= 0; }
    eng::Vec2 base() const { return base_; }
    eng::Vec2 knob() const { return knob_; }
    // The stick's direction this frame (up on the screen is up), and where it and its knob are.
    eng::Vec2 readStick(const eng::World& world);

private:
    bool takes(const eng::World& world, eng::Vec2 at) const;

    int finger_ = -1;
    eng::Vec2 base_{0.0f};
    eng::Vec2 knob_{0.0f};
};

// Reads keys, the gamepad and the on-screen controls each frame, before the frame steps, and
// turns them into action events (a press and a release; what needs an action held reads the
// dispatcher's flags) and a direction event every frame.
class InputManager final : public eng::Component {
public:
    std::vector<InputControl> keyBinds;
    std::vector<InputControl> joypadBinds;
    float doubleTapSpeed = 0.3f;
    float stickDeadZone = 0.25f;

    // Whether the action is held by a key, a pad button, a touch control or a script.
    bool held(const std::string& action) const;
    const std::vector<std::string>& actions() const { return actions_; }
    // Default bindings for keyboard and gamepad.
    void useDefaultBindings();
    // The bindings the player chose in the settings: one key and one pad button an action, and
    // the letter keys beside the arrows for walking while no action takes them.
    void usePlayerBindings();

protected:
    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void onDisable() override;

private:
    void dispatch();
    // held, by the keys of the bindings that are down, noted once by noteBoundKeys.
    void noteBoundKeys();
    bool heldNow(const std::string& action) const;
    void collectActions();
    // The on-screen controls as large and as opaque as the player asked.
    void fitTouchControls();

    eng::HookId hook_;
    bool hooked_ = false;
    std::vector<std::string> actions_;
    std::vector<char> before_; // by action, in the order of actions_
    std::map<std::string, bool> touchHeld_;
    std::vector<std::string> boundDown_;
    eng::Vec2 touchStick_{0.0f};
    int lastTapDir_ = 0;
    double lastTapTime_ = -10.0;
    bool doubleTap_ = false;
};
