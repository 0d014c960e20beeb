#pragma once

#include "engine/game_hooks.hpp"
#include "engine/keycode.hpp"
#include "state/touch_places.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace eng {
class World;
}

// One action the player can bind: to one keyboard key and one pad button.
struct BindableAction {
    std::string_view action; // the dispatcher's action name (actions::...)
    std::string_view shown;  // what the controls panel calls it
    std::string_view keyStoreKey;
    std::string_view padStoreKey;
    eng::KeyCode defaultKey;
    eng::KeyCode defaultPad;
};

inline constexpr std::size_t kBindableActions = 12;
// Walking four ways, run, punch, kick, guard, jump, pause, special and dodge, in the panel's order
// (the two moves came last, so that the earlier ones kept their places).
const std::array<BindableAction, kBindableActions>& bindableActions();
// The index of an action in bindableActions(), if it is one.
std::optional<std::size_t> bindableIndex(std::string_view action);

// Whether a stored code names a key of the keyboard / a pad button that bindings may use.
bool isKeyboardKey(std::int32_t code);
bool isPadButton(std::int32_t code);
// "J", "Space", "Left Shift", "Pad X"...
std::string keyName(eng::KeyCode key);

// What the player chose beside the music and sound switches, kept in the progress store under
// keys of their own. Read once when first asked for (at start-up); a key never written reads as
// its default, a stored value out of range as its default with one log line. Every change is
// written at once and takes effect at once.
class PlayerSettings {
public:
    static constexpr int kVolumeStep = 10;
    static constexpr int kTouchStep = 10;
    static constexpr int kTouchSizeMin = 60, kTouchSizeMax = 140;
    static constexpr int kTouchOpacityMin = 20, kTouchOpacityMax = 100;

    explicit PlayerSettings(eng::World& world);

    // Reads every setting from the store again.
    void load();

    int musicVolume() const { return musicVolume_; }
    int effectsVolume() const { return effectsVolume_; }
    void setMusicVolume(int percent);
    void setEffectsVolume(int percent);

    int touchSize() const { return touchSize_; }
    int touchOpacity() const { return touchOpacity_; }
    void setTouchSize(int percent);
    void setTouchOpacity(int percent);

    // Where the player put the touch buttons.
    const TouchPlaces& touchPlaces() const { return places_; }
    TouchPlaces& touchPlaces() { return places_; }

    const eng::DisplaySettings& display() const { return display_; }
    void setFullscreen(bool on);
    void setQuality(eng::PictureQuality q);
    void setFrameRateCap(int fps);
    void setVibration(bool on);

    bool reduceFlashing() const { return reduceFlashing_; }
    bool reduceShake() const { return reduceShake_; }
    bool largeHudText() const { return largeHudText_; }
    void setReduceFlashing(bool on);
    void setReduceShake(bool on);
    void setLargeHudText(bool on);
    // How much of a camera shake is left with the comfort switch (1 without it).
    float shakeScale() const { return reduceShake_ ? 0.2f : 1.0f; }

    eng::KeyCode key(std::size_t action) const { return keys_.at(action); }
    eng::KeyCode pad(std::size_t action) const { return pads_.at(action); }
    eng::KeyCode key(std::string_view action) const;
    eng::KeyCode pad(std::string_view action) const;
    // Binds the action's key (or pad button). Refused, with the reason the player is shown, when
    // the code is of the other kind or already bound to another action.
    struct BindResult {
        bool ok = false;
        std::string message;
    };
    BindResult bind(std::size_t action, bool padButton, eng::KeyCode code);
    void resetBindings();

    // The controls panel waits for the next key or pad button for one binding.
    struct Listening {
        std::size_t action = 0;
        bool padButton = false;
    };
    void listen(std::size_t action, bool padButton) { listening_ = Listening{action, padButton}; }
    void stopListening() { listening_.reset(); }
    const std::optional<Listening>& listening() const { return listening_; }
    // A key or button went down while waiting: binds it; the message is for a toast.
    BindResult takeKey(eng::KeyCode code);

    // Sends the volumes to the sound back end (also after the back end changes).
    void applyVolumes() const;

private:
    int readRange(std::string_view key, int fallback, int low, int high) const;
    void write(std::string_view key, int value) const;

    eng::World& world_;
    int musicVolume_ = 100;
    int effectsVolume_ = 100;
    int touchSize_ = 100;
    int touchOpacity_ = 100;
    eng::DisplaySettings display_;
    bool reduceFlashing_ = false;
    bool reduceShake_ = false;
    bool largeHudText_ = false;
    std::array<eng::KeyCode, kBindableActions> keys_{};
    std::array<eng::KeyCode, kBindableActions> pads_{};
    std::optional<Listening> listening_;
    TouchPlaces places_{world_};
};
