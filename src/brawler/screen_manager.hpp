#pragma once

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "state/records.hpp"

#include <string>
#include <vector>

class ScreenFader;

// The screens of a scene by name; one is shown at a time (several objects may share a name).
class ScreenManager final : public eng::Component {
public:
    std::vector<UI_Screen> UIMenus;
    eng::Ref<ScreenFader> UI_fader;
    eng::ObjectRef touchControls;

    // Hides every screen, shows each one named `name` with its touch controls, and fades the
    // overlay back in over half a second.
    void ShowMenu(const std::string& name);
    void DisableAllScreens();
    bool showing(const std::string& name) const;
    std::vector<std::string> shown() const;
    ScreenFader* fader() const { return UI_fader.get(); }
};
