#pragma once

#include "engine/component.hpp"
#include "engine/ref.hpp"

#include <string>
#include <vector>

namespace eng {
class Label;
}

// The settings beyond the music and sound switches, in two panels opened from the settings
// panel: "More settings" (volumes, touch controls, display, comfort) and "Controls" (a key and a
// pad button for every action). Each button writes its setting at once; the labels follow every
// frame. The panels are modal over the settings panel, which stays open beneath them.
class SettingsMenu final : public eng::Component {
public:
    eng::ObjectRef morePanel;
    eng::ObjectRef controlsPanel;
    eng::Ref<eng::Label> musicVolumeLabel;
    eng::Ref<eng::Label> effectsVolumeLabel;
    eng::Ref<eng::Label> touchSizeLabel;
    eng::Ref<eng::Label> touchOpacityLabel;
    eng::Ref<eng::Label> fullScreenLabel;
    eng::Ref<eng::Label> qualityLabel;
    eng::Ref<eng::Label> frameRateLabel;
    eng::Ref<eng::Label> reduceFlashingLabel;
    eng::Ref<eng::Label> vibrationLabel;
    eng::Ref<eng::Label> reduceShakeLabel;
    eng::Ref<eng::Label> hudTextLabel;
    // The labels of the binding buttons, one an action, in the settings' order of actions.
    std::vector<eng::Ref<eng::Label>> bindingLabels;
    std::vector<eng::Ref<eng::Label>> padbuttons;
    // The main menu's line of keys, told again once the player binds other keys.
    eng::Ref<eng::Label> controlshint;

    void openmoresettings();
    void closemoresettings();
    void opencontrols();
    void closecontrols();
    void musicvolumedown();
    void musicvolumeup();
    void effectsvolumedown();
    void effectsvolumeup();
    void touchsizedown();
    void touchsizeup();
    void touchopacitydown();
    void touchopacityup();
    void togglefullscreen();
    void nextquality();
    void toggleframerate();
    void togglereduceflashing();
    void togglevibration();
    void togglereduceshake();
    void togglehudtext();
    // The argument is the action's index in the settings' list of actions.
    void bindkey(std::string action);
    void bindpad(std::string action);
    void resetbindings();

    const eng::MethodTable* methods() const override;

protected:
    void onFrame() override;

private:
    void listenFor(const std::string& action, bool padButton);
    void tellKeys();
    void show(const eng::ObjectRef& panel, bool on);
};
