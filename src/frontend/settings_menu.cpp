/*
 * Connects the settings panels to the PlayerSettings service, which holds the values; this class
 * keeps no copy. A handler reads the current value, hands a changed one to the service's setter
 * and leaves the labels alone. onFrame then rewrites the labels from the service, so the panel
 * shows what the setter kept and not what was asked for. Rebinding takes two steps: a button puts
 * the service into listening for one action on the keyboard or the pad, and the label shows a
 * prompt until the service stops listening.
 */
#include "frontend/settings_menu.hpp"

#include "engine/object.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "services/click_sound.hpp"
#include "services/platform_bridge.hpp"
#include "state/keys.hpp"
#include "state/player_settings.hpp"

#include <charconv>

namespace {

// Fetched from the world on each use, so the component stores no reference to the service.
PlayerSettings& settingsOf(eng::World& w) {
    return w.service<PlayerSettings>();
}

void setText(const eng::Ref<eng::Label>& label, const std::string& text) {
    if (eng::Label* l = label.get()) {
        l->text = text;
    }
}

std::string percent(int v) {
    return std::to_string(v) + " %";
}

std::string onOff(bool on) {
    return on ? "ON" : "OFF";
}

const char* qualityName(eng::PictureQuality q) {
    switch (q) {
    case eng::PictureQuality::Low:
        return "Low";
    case eng::PictureQuality::Medium:
        return "Medium";
    case eng::PictureQuality::High:
        return "High";
    // Automatic leaves the switch and shares the final return with any value outside the four, so
    // the function has a name for each input.
    case eng::PictureQuality::Automatic:
        break;
    }
    return "Automatic";
}

// The action's index from a button's argument; none for anything else.
std::optional<std::size_t> actionIndex(const std::string& arg) {
    std::size_t i = 0;
    // from_chars stops at the first character it cannot use, so the end check is what refuses
    // "3x". An empty text, "-1" or "+1" gives an error, and a number from kBindableActions up is
    // refused as out of range.
    const auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), i);
    if (ec != std::errc{} || end != arg.data() + arg.size() || i >= kBindableActions) {
        return std::nullopt;
    }
    return i;
}

} // namespace

void SettingsMenu::show(const eng::ObjectRef& panel, bool on) {
    if (eng::Object* o = panel.get()) {
        o->setActive(on);
    }
}

void SettingsMenu::openmoresettings() {
    ClickSound::click();
    show(morePanel, true);
}

void SettingsMenu::closemoresettings() {
    ClickSound::click();
    show(morePanel, false);
}

void SettingsMenu::opencontrols() {
    ClickSound::click();
    show(controlsPanel, true);
}

void SettingsMenu::closecontrols() {
    ClickSound::click();
    // A wait for a key must not outlast the panel, or a later press could still be taken as a
    // binding with no prompt in sight.
    settingsOf(world()).stopListening();
    show(controlsPanel, false);
}

void SettingsMenu::musicvolumedown() {
    ClickSound::click();
    PlayerSettings& s = settingsOf(world());
    // The step is taken without a range check here, so at either end the setter may be handed a
    // value one step too far; any limit is the setter's to apply. The other volume and touch
    // handlers do the same.
    s.setMusicVolume(s.musicVolume() - PlayerSettings::kVolumeStep);
}

void SettingsMenu::musicvolumeup() {
    ClickSound::click();
    PlayerSettings& s = settingsOf(world());
    s.setMusicVolume(s.musicVolume() + PlayerSettings::kVolumeStep);
}

void SettingsMenu::effectsvolumedown() {
    PlayerSettings& s = settingsOf(world());
    s.setEffectsVolume(s.effectsVolume() - PlayerSettings::kVolumeStep);
    // The click after the change: the player hears the new loudness of the effects.
    ClickSound::click();
}

void SettingsMenu::effectsvolumeup() {
    PlayerSettings& s = settingsOf(world());
    s.setEffectsVolume(s.effectsVolume() + PlayerSettings::kVolumeStep);
    // Clicks last for the same reason as effectsvolumedown; the music handlers can click first, as
    // their change does not concern the click.
    ClickSound::click();
}

void SettingsMenu::touchsizedown() {
    ClickSound::click();
    PlayerSettings& s = settingsOf(world());
    // Size and opacity share one step constant, so changing it alters both controls.
    s.setTouchSize(s.touchSize() - PlayerSettings::kTouchStep);
}

void SettingsMenu::touchsizeup() {
    ClickSound::click();
    PlayerSettings& s = settingsOf(world());
    s.setTouchSize(s.touchSize() + PlayerSettings::kTouchStep);
}

void SettingsMenu::touchopacitydown() {
    ClickSound::click();
    PlayerSettings& s = settingsOf(world());
    s.setTouchOpacity(s.touchOpacity() - PlayerSettings::kTouchStep);
}

void SettingsMenu::touchopacityup() {
    ClickSound::click();
    PlayerSettings& s = settingsOf(world());
    s.setTouchOpacity(s.touchOpacity() + PlayerSettings::kTouchStep);
}

void SettingsMenu::togglefullscreen() {
    ClickSound::click();
    PlayerSettings& s = settingsOf(world());
    s.setFullscreen(!s.display().fullscreen);
}

void SettingsMenu::nextquality() {
    ClickSound::click();
    PlayerSettings& s = settingsOf(world());
    // Steps through the qualities in their numeric order and wraps: 3 gives (3 + 1) % 4 = 0. The 4
    // is the number of qualities, so a new one must be counted here and named in qualityName.
    s.setQuality(static_cast<eng::PictureQuality>((static_cast<int>(s.display().quality) + 1) % 4));
}

void SettingsMenu::toggleframerate() {
    ClickSound::click();
    PlayerSettings& s = settingsOf(world());
    // Tests for 60 alone, so a cap of 30, or any other value, goes to 60 on the first press.
    s.setFrameRateCap(s.display().frameRateCap == 60 ? 30 : 60);
}

void SettingsMenu::togglevibration() {
    ClickSound::click();
    PlayerSettings& s = settingsOf(world());
    s.setVibration(!s.display().vibration);
}

void SettingsMenu::togglereduceflashing() {
    ClickSound::click();
    PlayerSettings& s = settingsOf(world());
    s.setReduceFlashing(!s.reduceFlashing());
}

void SettingsMenu::togglereduceshake() {
    ClickSound::click();
    PlayerSettings& s = settingsOf(world());
    s.setReduceShake(!s.reduceShake());
}

void SettingsMenu::togglehudtext() {
    ClickSound::click();
    PlayerSettings& s = settingsOf(world());
    s.setLargeHudText(!s.largeHudText());
}

// Shared by the keyboard and pad buttons; padButton tells which of the action's two bindings is to
// change. Nothing is bound here: the service is only told what to listen for.
void SettingsMenu::listenFor(const std::string& action, bool padButton) {
    ClickSound::click();
    const auto i = actionIndex(action);
    if (!i) {
        // The argument comes from the button's binding in the scene, so a bad one is a mistake in
        // the scene data. It is logged and the bindings are left alone.
        world().log().error("SettingsMenu: no action " + action + " to bind");
        return;
    }
    PlayerSettings& s = settingsOf(world());
    const auto& l = s.listening();
    // Only the same action on the same device counts as a second press. Pressing the pad button of
    // an action whose key is awaited moves the wait to the pad.
    if (l && l->action == *i && l->padButton == padButton) {
        s.stopListening(); // pressed again: the binding stays as it was
    } else {
        s.listen(*i, padButton);
    }
}

void SettingsMenu::bindkey(std::string action) {
    listenFor(action, false);
}

void SettingsMenu::bindpad(std::string action) {
    listenFor(action, true);
}

void SettingsMenu::resetbindings() {
    ClickSound::click();
    settingsOf(world()).resetBindings();
}

// Rewrites the line that lists the controls once the player's keys differ from the defaults. It
// runs each frame from onFrame, so the line also disappears as soon as touch is used.
void SettingsMenu::tellKeys() {
    eng::Label* hint = controlshint.get();
    if (!hint) {
        return;
    }
    // Keys mean nothing to a player on a touch screen.
    hint->object().setActive(!Bridge::of(world()).touchUsed);
    const PlayerSettings& s = settingsOf(world());
    // One changed key is enough to have the whole line written anew. Pad bindings are not
    // compared, as the line names keys only.
    bool defaults = true;
    for (std::size_t i = 0; i < kBindableActions; ++i) {
        defaults = defaults && s.key(i) == bindableActions()[i].defaultKey;
    }
    if (defaults) {
        return; // the line as the menu was built says it
    }
    const auto k = [&](std::string_view action) { return keyName(s.key(action)); };
    // The short word is used only if all four directions are on their arrow keys. With just one of
    // them moved, the four names are written out with slashes between them.
    const bool arrows = s.key(actions::Left) == eng::KeyCode::Left &&
                        s.key(actions::Right) == eng::KeyCode::Right &&
                        s.key(actions::Up) == eng::KeyCode::Up && s.key(actions::Down) == eng::KeyCode::Down;
    const std::string walk =
        arrows ? "Arrows"
               : k(actions::Left) + "/" + k(actions::Right) + "/" + k(actions::Up) + "/" + k(actions::Down);
    hint->text = walk + " move  \u00b7  " + k(actions::Punch) + " punch  \u00b7  " + k(actions::Kick) +
                 " kick  \u00b7  " + k(actions::Defend) + " guard  \u00b7  " + k(actions::Jump) +
                 " jump  \u00b7  " + k(actions::Run) + " run  \u00b7  " + k(actions::Special) +
                 " special  \u00b7  " + k(actions::Dodge) + " dodge";
}

// Redraws all labels from the service each frame, which is why the handlers above never set one.
// setText passes over labels the scene does not have.
void SettingsMenu::onFrame() {
    tellKeys();
    const PlayerSettings& s = settingsOf(world());
    setText(musicVolumeLabel, percent(s.musicVolume()));
    setText(effectsVolumeLabel, percent(s.effectsVolume()));
    setText(touchSizeLabel, percent(s.touchSize()));
    setText(touchOpacityLabel, percent(s.touchOpacity()));
    setText(fullScreenLabel, s.display().fullscreen ? "Full screen" : "Windowed");
    setText(qualityLabel, qualityName(s.display().quality));
    setText(frameRateLabel, std::to_string(s.display().frameRateCap) + " fps");
    setText(reduceFlashingLabel, onOff(s.reduceFlashing()));
    setText(vibrationLabel, onOff(s.display().vibration));
    setText(reduceShakeLabel, onOff(s.reduceShake()));
    setText(hudTextLabel, s.largeHudText() ? "Large" : "Normal");
    // Empty unless a binding is awaited. It holds one action and one device, so at most one label
    // in the two lists shows a prompt.
    const auto& l = s.listening();
    for (std::size_t i = 0; i < kBindableActions; ++i) {
        const bool waitKey = l && l->action == i && !l->padButton;
        const bool waitPad = l && l->action == i && l->padButton;
        // The label lists are filled by the scene and may be shorter than the list of actions.
        // Label i belongs to action i, the same index that bindkey and bindpad receive as text.
        if (i < bindingLabels.size()) {
            setText(bindingLabels[i], waitKey ? "Press a key..." : keyName(s.key(i)));
        }
        if (i < padbuttons.size()) {
            setText(padbuttons[i], waitPad ? "Press a button..." : keyName(s.pad(i)));
        }
    }
}

const eng::MethodTable* SettingsMenu::methods() const {
    // The scene's buttons reach the handlers by these strings, so the two sides must change
    // together. bindkey and bindpad are the two that take an argument, the action's index written
    // as digits.
    static const eng::MethodTable t = eng::Methods<SettingsMenu>()
                                          .on("openmoresettings", &SettingsMenu::openmoresettings)
                                          .on("closemoresettings", &SettingsMenu::closemoresettings)
                                          .on("opencontrols", &SettingsMenu::opencontrols)
                                          .on("closecontrols", &SettingsMenu::closecontrols)
                                          .on("musicvolumedown", &SettingsMenu::musicvolumedown)
                                          .on("musicvolumeup", &SettingsMenu::musicvolumeup)
                                          .on("effectsvolumedown", &SettingsMenu::effectsvolumedown)
                                          .on("effectsvolumeup", &SettingsMenu::effectsvolumeup)
                                          .on("touchsizedown", &SettingsMenu::touchsizedown)
                                          .on("touchsizeup", &SettingsMenu::touchsizeup)
                                          .on("touchopacitydown", &SettingsMenu::touchopacitydown)
                                          .on("touchopacityup", &SettingsMenu::touchopacityup)
                                          .on("togglefullscreen", &SettingsMenu::togglefullscreen)
                                          .on("nextquality", &SettingsMenu::nextquality)
                                          .on("toggleframerate", &SettingsMenu::toggleframerate)
                                          .on("togglereduceflashing", &SettingsMenu::togglereduceflashing)
                                          .on("togglevibration", &SettingsMenu::togglevibration)
                                          .on("togglereduceshake", &SettingsMenu::togglereduceshake)
                                          .on("togglehudtext", &SettingsMenu::togglehudtext)
                                          .on("bindkey", &SettingsMenu::bindkey)
                                          .on("bindpad", &SettingsMenu::bindpad)
                                          .on("resetbindings", &SettingsMenu::resetbindings)
                                          .build();
    return &t;
}
