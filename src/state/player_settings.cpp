/*
 * Holds the player's settings in memory, checks them as they come from the store and writes
 * changes back. The constructor calls load, which falls back to defaults for missing or bad values
 * and then sends the volumes to the audio. Setters bring a value into range, keep it and store it,
 * so that load accepts it next time. Bindings live in two arrays, one for keys and one for pad
 * buttons, indexed by the row of a fixed action table. To rebind from the panel, listen records
 * which binding is waiting, and takeKey passes the next code to bind, which may refuse it.
 */
#include "state/player_settings.hpp"

#include "engine/audio.hpp"
#include "engine/log.hpp"
#include "engine/store.hpp"
#include "engine/world.hpp"
#include "state/keys.hpp"

#include <algorithm>

namespace {

using K = eng::KeyCode;

// A row's position is the index used by keys_, pads_, bind and Listening, so the three must follow
// one order. The defaults within each kind have to be distinct and bindable, since load falls back
// on them without checking them again.
constexpr std::array<BindableAction, kBindableActions> kActions{{
    {actions::Left, "Walk left", keys::opt_key_Left, keys::opt_pad_Left, K::Left, K::PadLeft},
    {actions::Right, "Walk right", keys::opt_key_Right, keys::opt_pad_Right, K::Right, K::PadRight},
    {actions::Up, "Walk up", keys::opt_key_Up, keys::opt_pad_Up, K::Up, K::PadUp},
    {actions::Down, "Walk down", keys::opt_key_Down, keys::opt_pad_Down, K::Down, K::PadDown},
    {actions::Run, "Run", keys::opt_key_Run, keys::opt_pad_Run, K::LeftShift, K::PadLeftShoulder},
    {actions::Punch, "Punch", keys::opt_key_Punch, keys::opt_pad_Punch, K::J, K::PadX},
    {actions::Kick, "Kick", keys::opt_key_Kick, keys::opt_pad_Kick, K::K, K::PadY},
    {actions::Defend, "Guard", keys::opt_key_Defend, keys::opt_pad_Defend, K::L, K::PadRightShoulder},
    {actions::Jump, "Jump", keys::opt_key_Jump, keys::opt_pad_Jump, K::Space, K::PadA},
    {actions::Pause, "Pause", keys::opt_key_Pause, keys::opt_pad_Pause, K::Escape, K::PadStart},
    {actions::Special, "Special", keys::opt_key_Special, keys::opt_pad_Special, K::I, K::PadB},
    {actions::Dodge, "Dodge", keys::opt_key_Dodge, keys::opt_pad_Dodge, K::O, K::PadRightStick},
}};

bool in(std::int32_t v, std::int32_t lo, std::int32_t hi) {
    return v >= lo && v <= hi;
}

} // namespace

const std::array<BindableAction, kBindableActions>& bindableActions() {
    return kActions;
}

// An unknown name gives an empty result rather than an index, so callers must test it before using
// it on the arrays.
std::optional<std::size_t> bindableIndex(std::string_view action) {
    for (std::size_t i = 0; i < kActions.size(); ++i) {
        if (kActions[i].action == action) {
            return i;
        }
    }
    return std::nullopt;
}

bool isKeyboardKey(std::int32_t c) {
    // The codes the key enumeration names, and nothing between them. Enter is not one: it stays
    // the key that presses a panel's button, so that no fighting key ever does.
    return in(c, 4, 29) || in(c, 30, 39) || in(c, 41, 44) || in(c, 58, 69) || in(c, 79, 82) ||
           in(c, 224, 226) || in(c, 228, 230);
}

bool isPadButton(std::int32_t c) {
    // Relies on the pad codes forming one unbroken run in the enumeration, from PadA to PadRight;
    // a button added outside that run would be refused.
    return in(c, static_cast<std::int32_t>(K::PadA), static_cast<std::int32_t>(K::PadRight));
}

std::string keyName(eng::KeyCode key) {
    const auto c = static_cast<std::int32_t>(key);
    // Letters follow one another from code 4, so 13 is 'A' + 9, which is J.
    if (in(c, 4, 29)) {
        return std::string(1, static_cast<char>('A' + (c - 4)));
    }
    // The digit run starts at 1, not 0: code 30 is "1" and 38 is "9". Zero comes after nine and
    // has its own case below.
    if (in(c, 30, 38)) {
        return std::string(1, static_cast<char>('1' + (c - 30)));
    }
    // Code 58 gives F1 and 69 gives F12.
    if (in(c, 58, 69)) {
        return "F" + std::to_string(c - 57);
    }
    switch (key) {
    case K::Digit0:
        return "0";
    case K::Return:
        return "Enter";
    case K::Escape:
        return "Esc";
    case K::Backspace:
        return "Backspace";
    case K::Tab:
        return "Tab";
    case K::Space:
        return "Space";
    case K::Right:
        return "Right arrow";
    case K::Left:
        return "Left arrow";
    case K::Down:
        return "Down arrow";
    case K::Up:
        return "Up arrow";
    case K::LeftCtrl:
        return "Left Ctrl";
    case K::LeftShift:
        return "Left Shift";
    case K::LeftAlt:
        return "Left Alt";
    case K::RightCtrl:
        return "Right Ctrl";
    case K::RightShift:
        return "Right Shift";
    case K::RightAlt:
        return "Right Alt";
    case K::PadA:
        return "Pad A";
    case K::PadB:
        return "Pad B";
    case K::PadX:
        return "Pad X";
    case K::PadY:
        return "Pad Y";
    case K::PadBack:
        return "Pad Back";
    case K::PadGuide:
        return "Pad Guide";
    case K::PadStart:
        return "Pad Start";
    case K::PadLeftStick:
        return "Left stick";
    case K::PadRightStick:
        return "Right stick";
    case K::PadLeftShoulder:
        return "Pad LB";
    case K::PadRightShoulder:
        return "Pad RB";
    case K::PadUp:
        return "Pad up";
    case K::PadDown:
        return "Pad down";
    case K::PadLeft:
        return "Pad left";
    case K::PadRight:
        return "Pad right";
    default:
        // A code with no name still gets readable text, which the log lines and messages built
        // from this rely on.
        return "key " + std::to_string(c);
    }
}

// load uses the store, the log and the audio, so the world must be able to supply all three before
// this object is made.
PlayerSettings::PlayerSettings(eng::World& world) : world_(world) {
    load();
}

// A missing key gives the fallback silently, while a bad stored value is logged as well. The store
// is not corrected, so the same line is logged at the next load: a volume of 130 reads as 100 each
// time until a setter replaces it.
int PlayerSettings::readRange(std::string_view key, int fallback, int low, int high) const {
    const eng::Store& store = world_.store();
    if (!store.has(key)) {
        return fallback;
    }
    const std::int32_t v = store.read(key);
    if (v < low || v > high) {
        world_.log().error("Setting " + std::string(key) + " = " + std::to_string(v) +
                           " is out of range; using " + std::to_string(fallback));
        return fallback;
    }
    return v;
}

void PlayerSettings::load() {
    musicVolume_ = readRange(keys::opt_musicvolume, 100, 0, 100);
    effectsVolume_ = readRange(keys::opt_effectsvolume, 100, 0, 100);
    touchSize_ = readRange(keys::opt_touchsize, 100, kTouchSizeMin, kTouchSizeMax);
    touchOpacity_ = readRange(keys::opt_touchopacity, 100, kTouchOpacityMin, kTouchOpacityMax);
    display_.fullscreen = readRange(keys::opt_fullscreen, 0, 0, 1) == 1;
    // The range check comes before the cast, so only 0 to 3 can become a quality.
    display_.quality = static_cast<eng::PictureQuality>(readRange(keys::opt_quality, 0, 0, 3));
    display_.frameRateCap = readRange(keys::opt_framecap, 60, 30, 60);
    // The range above still lets through values between the two allowed rates, such as 45, so
    // these are caught here and become 60.
    if (display_.frameRateCap != 30 && display_.frameRateCap != 60) {
        world_.log().error("Setting " + std::string(keys::opt_framecap) + " = " +
                           std::to_string(display_.frameRateCap) + " is out of range; using 60");
        display_.frameRateCap = 60;
    }
    reduceFlashing_ = readRange(keys::opt_reduceflashing, 0, 0, 1) == 1;
    reduceShake_ = readRange(keys::opt_reduceshake, 0, 0, 1) == 1;
    largeHudText_ = readRange(keys::opt_largehudtext, 0, 0, 1) == 1;
    display_.vibration = readRange(keys::opt_vibration, 1, 0, 1) == 1;
    places_.load();

    const eng::Store& store = world_.store();
    for (const bool padButton : {false, true}) {
        auto& codes = padButton ? pads_ : keys_;
        for (std::size_t i = 0; i < kActions.size(); ++i) {
            const BindableAction& a = kActions[i];
            const std::string_view key = padButton ? a.padStoreKey : a.keyStoreKey;
            // The default goes in first, so that both early continues below leave a usable binding
            // behind.
            codes[i] = padButton ? a.defaultPad : a.defaultKey;
            if (!store.has(key)) {
                continue;
            }
            const std::int32_t v = store.read(key);
            if (!(padButton ? isPadButton(v) : isKeyboardKey(v))) {
                world_.log().error("Setting " + std::string(key) + " = " + std::to_string(v) + " names no " +
                                   (padButton ? "pad button" : "key") + "; using " + keyName(codes[i]));
                continue;
            }
            codes[i] = static_cast<eng::KeyCode>(v);
        }
        // Two actions on one key (a file edited by hand): the defaults of that kind hold.
        for (std::size_t i = 0; i < codes.size(); ++i) {
            // A clash needs only one stored code: Punch saved as K while Kick has no saved key
            // puts K on both. Which of the two the player meant can't be told, so the whole kind
            // goes back to its defaults, and the other kind keeps its own bindings. The stored
            // codes stay as they were.
            if (std::count(codes.begin(), codes.end(), codes[i]) > 1) {
                world_.log().error("Setting " + std::string(padButton ? "pad buttons" : "keys") + ": " +
                                   keyName(codes[i]) + " is bound twice; using the default bindings");
                for (std::size_t j = 0; j < kActions.size(); ++j) {
                    codes[j] = padButton ? kActions[j].defaultPad : kActions[j].defaultKey;
                }
                // The array now holds only defaults, so there is nothing left to look for.
                break;
            }
        }
    }
    // Comes after both volumes are read, so that the audio gets the loaded pair and not the
    // initial values.
    applyVolumes();
}

void PlayerSettings::write(std::string_view key, int value) const {
    world_.store().write(key, value);
}

void PlayerSettings::applyVolumes() const {
    // Percent becomes a fraction, so 70 is sent as 0.7. Effects go first and music second;
    // swapping them would still compile.
    world_.audio().setVolumes(static_cast<float>(effectsVolume_) / 100.0f,
                              static_cast<float>(musicVolume_) / 100.0f);
}

void PlayerSettings::setMusicVolume(int percent) {
    // Clamped before it is stored, since load would turn an out-of-range value into the default:
    // 110 is kept as 100, and -10 as 0 rather than coming back as 100.
    musicVolume_ = std::clamp(percent, 0, 100);
    write(keys::opt_musicvolume, musicVolume_);
    applyVolumes();
}

void PlayerSettings::setEffectsVolume(int percent) {
    effectsVolume_ = std::clamp(percent, 0, 100);
    write(keys::opt_effectsvolume, effectsVolume_);
    applyVolumes();
}

void PlayerSettings::setTouchSize(int percent) {
    // Uses the same limits as load, so 150 is kept as 140 and survives a restart.
    touchSize_ = std::clamp(percent, kTouchSizeMin, kTouchSizeMax);
    write(keys::opt_touchsize, touchSize_);
}

void PlayerSettings::setTouchOpacity(int percent) {
    touchOpacity_ = std::clamp(percent, kTouchOpacityMin, kTouchOpacityMax);
    write(keys::opt_touchopacity, touchOpacity_);
}

void PlayerSettings::setFullscreen(bool on) {
    // Nothing is told of the change here; it is seen by whoever next reads display().
    display_.fullscreen = on;
    write(keys::opt_fullscreen, on ? 1 : 0);
}

void PlayerSettings::setQuality(eng::PictureQuality q) {
    // Clamped as a number because an enumeration can carry a value outside its named ones, and
    // load accepts only 0 to 3.
    const int v = std::clamp(static_cast<int>(q), 0, 3);
    display_.quality = static_cast<eng::PictureQuality>(v);
    write(keys::opt_quality, v);
}

void PlayerSettings::setFrameRateCap(int fps) {
    // Only two rates exist, so anything above 30 becomes 60: 31 gives 60, and 0 gives 30.
    display_.frameRateCap = fps <= 30 ? 30 : 60;
    write(keys::opt_framecap, display_.frameRateCap);
}

void PlayerSettings::setVibration(bool on) {
    display_.vibration = on;
    write(keys::opt_vibration, on ? 1 : 0);
}

void PlayerSettings::setReduceFlashing(bool on) {
    reduceFlashing_ = on;
    write(keys::opt_reduceflashing, on ? 1 : 0);
}

void PlayerSettings::setReduceShake(bool on) {
    reduceShake_ = on;
    write(keys::opt_reduceshake, on ? 1 : 0);
}

void PlayerSettings::setLargeHudText(bool on) {
    largeHudText_ = on;
    write(keys::opt_largehudtext, on ? 1 : 0);
}

eng::KeyCode PlayerSettings::key(std::string_view action) const {
    const auto i = bindableIndex(action);
    // An unknown action reads as None, whereas the overload taking an index throws on a bad one.
    return i ? keys_[*i] : eng::KeyCode::None;
}

eng::KeyCode PlayerSettings::pad(std::string_view action) const {
    const auto i = bindableIndex(action);
    return i ? pads_[*i] : eng::KeyCode::None;
}

// Checks run from the index to the code to clashes, and the arrays and the store change only after
// all of them pass, so a refusal leaves the old binding working.
PlayerSettings::BindResult PlayerSettings::bind(std::size_t action, bool padButton, eng::KeyCode code) {
    if (action >= kActions.size()) {
        return {false, "No such action"};
    }
    const auto v = static_cast<std::int32_t>(code);
    // Enter would also fail the general test below; it is caught first so that the player is told
    // why.
    if (!padButton && code == K::Return) {
        return {false, "Enter presses the buttons of panels; try another key"};
    }
    if (!(padButton ? isPadButton(v) : isKeyboardKey(v))) {
        // A code valid for the other kind means the wrong device was used, which deserves a
        // clearer message than a key that can't be bound at all.
        if (padButton ? isKeyboardKey(v) : isPadButton(v)) {
            return {false, padButton ? "Press a button on the pad" : "Press a key on the keyboard"};
        }
        return {false, "That key cannot be bound; try another"};
    }
    auto& codes = padButton ? pads_ : keys_;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // The action's own row is skipped, so pressing the key it already has succeeds. Keys are
        // compared only with keys and pad buttons with pad buttons, and a taken code is refused
        // rather than swapped.
        if (i != action && codes[i] == code) {
            return {false, keyName(code) + " is already used for " + std::string(kActions[i].shown)};
        }
    }
    codes[action] = code;
    write(padButton ? kActions[action].padStoreKey : kActions[action].keyStoreKey, v);
    return {true, std::string(kActions[action].shown) + ": " + keyName(code)};
}

void PlayerSettings::resetBindings() {
    // The defaults are stored explicitly, replacing saved codes that load would otherwise bring
    // back. All 24 values go to the store in one call.
    std::vector<std::pair<std::string, std::int32_t>> values;
    for (std::size_t i = 0; i < kActions.size(); ++i) {
        keys_[i] = kActions[i].defaultKey;
        pads_[i] = kActions[i].defaultPad;
        values.emplace_back(kActions[i].keyStoreKey, static_cast<std::int32_t>(keys_[i]));
        values.emplace_back(kActions[i].padStoreKey, static_cast<std::int32_t>(pads_[i]));
    }
    // A binding still waiting for a key is dropped, so the next press can't alter the fresh
    // defaults.
    listening_.reset();
    world_.store().write(values);
}

PlayerSettings::BindResult PlayerSettings::takeKey(eng::KeyCode code) {
    if (!listening_) {
        // An empty message tells the caller that nothing was waiting, unlike a refusal from bind,
        // which carries a reason.
        return {false, {}};
    }
    // Copied because the reset destroys the original. Waiting ends before bind runs, so a refused
    // key ends it too, and listen must be called again for another try.
    const Listening l = *listening_;
    listening_.reset();
    return bind(l.action, l.padButton, code);
}
