/*
 * Switches between named screens by activating and deactivating their objects. ShowMenu hides all
 * of them before turning on the matching ones, then sets the touch controls and starts the fade;
 * the queries read the objects' actual state, so nothing has to remember the current screen.
 */
#include "brawler/screen_manager.hpp"

#include "brawler/screen_fader.hpp"
#include "engine/object.hpp"

#include <algorithm>

void ScreenManager::DisableAllScreens() {
    for (const UI_Screen& s : UIMenus) {
        if (eng::Object* o = s.UI_Gameobject.get()) {
            o->setActive(false);
        }
    }
}

void ScreenManager::ShowMenu(const std::string& name) {
    DisableAllScreens();
    // One matching entry that wants touch controls is enough. An unknown name leaves the screens
    // and the touch controls hidden.
    bool touch = false;
    for (const UI_Screen& s : UIMenus) {
        if (s.UI_Name == name) {
            if (eng::Object* o = s.UI_Gameobject.get()) {
                o->setActive(true);
            }
            touch = touch || s.showTouchControls;
        }
    }
    if (eng::Object* t = touchControls.get()) {
        t->setActive(touch);
    }
    if (ScreenFader* f = UI_fader.get(); f && f->activeAndEnabled()) {
        f->Fade(FadeKind::In, 0.5f, 0.0f);
    }
}

bool ScreenManager::showing(const std::string& name) const {
    for (const UI_Screen& s : UIMenus) {
        if (s.UI_Name == name) {
            // A screen that is active itself but sits under an inactive parent does not count as
            // showing.
            if (eng::Object* o = s.UI_Gameobject.get(); o && o->activeInHierarchy()) {
                return true;
            }
        }
    }
    return false;
}

std::vector<std::string> ScreenManager::shown() const {
    std::vector<std::string> out;
    for (const UI_Screen& s : UIMenus) {
        if (eng::Object* o = s.UI_Gameobject.get(); o && o->activeInHierarchy()) {
            // Objects that share a name are reported once, in the order of UIMenus.
            if (std::find(out.begin(), out.end(), s.UI_Name) == out.end()) {
                out.push_back(s.UI_Name);
            }
        }
    }
    return out;
}
