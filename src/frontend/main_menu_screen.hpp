/*
 * Declares the menu component whose public references are its panels, switch icons and labels, and
 * whose public methods are the button handlers. The handlers mostly write to the store, and
 * onFrame turns the stored values into what is seen and heard. The two routines handle the timed
 * scene changes and are also exposed as named constants.
 */
#pragma once

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/routine.hpp"

#include <string>

namespace eng {
class AudioSource;
class Label;
} // namespace eng
class ScreenFader;

// The main menu: cash, showcase, play, settings and store panels (also for the other menus),
// free cash, quit, links and share.
class mainmenumanager final : public eng::Component {
public:
    // The icons come in on and off pairs, and onFrame keeps one of each pair visible according to
    // the stored switch.
    eng::ObjectRef onobjectmusicbutton;
    eng::ObjectRef offobjectmusicbutton;
    eng::ObjectRef onobjectsoundbutton;
    eng::ObjectRef offobjectsoundbutton;
    eng::ObjectRef setttingpanel;
    eng::ObjectRef quitpanel;
    eng::ObjectRef storepanel;
    // Hidden while the settings or store panel is open and during the fade out.
    eng::ObjectRef char_tovan;
    // May start empty; onFrame then finds the music object by name.
    eng::Ref<eng::AudioSource> musicbg;
    eng::Ref<eng::Label> scoretext;
    // Shows the same cash text as scoretext.
    eng::Ref<eng::Label> insidestorescoretext;
    eng::Ref<ScreenFader> fader;

    void loadcharacterscen();
    void seetingsbutton();
    void applyetingsbutton();
    void onmusicbutton();
    void offmusicbutton();
    void onsoundbutton();
    void offsoundbutton();
    void storebutton();
    void closestorebutton();
    void rewadedcsh();
    void quitsbutton();
    void yesquitsbutton();
    void cancelsquitbutton();
    void ratesu(std::string hhh);
    void moregame(std::string hhh);
    void policygame(std::string hhh);
    void ads1(std::string uuurl);
    void ads2(std::string uuurl);
    void sharebutton();

    eng::Routine charslection();
    eng::Routine levelsload();
    static constexpr eng::RoutineOp<mainmenumanager> kCharslection{"charslection",
                                                                   &mainmenumanager::charslection};
    static constexpr eng::RoutineOp<mainmenumanager> kLevelsload{"levelsload", &mainmenumanager::levelsload};
    const eng::MethodTable* methods() const override;

protected:
    void onStart() override;
    void onFrame() override;

private:
    void show(const eng::ObjectRef& o, bool on);
    void leaveFade();
    void openPage(const std::string& address);
};
