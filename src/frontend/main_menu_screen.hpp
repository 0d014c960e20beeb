/*
 * Declares the main menu's component: references to the scene's widgets, handlers that methods()
 * exposes by name, and two routines that leave for another scene. onFrame keeps the widgets in
 * step with the store, so the music, sound and cash states have no fields here. The references may
 * be empty, and the code checks them before use.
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
class MainMenuScreen final : public eng::Component {
public:
    eng::ObjectRef musicOnButton;
    eng::ObjectRef musicOffButton;
    eng::ObjectRef soundOnButton;
    eng::ObjectRef soundOffButton;
    eng::ObjectRef settingsPanel;
    eng::ObjectRef quitPanel;
    eng::ObjectRef storePanel;
    eng::ObjectRef fightersButton;
    // Filled by onFrame through a lookup by name when it is empty.
    eng::Ref<eng::AudioSource> musicSource;
    eng::Ref<eng::Label> cashLabel;
    eng::Ref<eng::Label> storeCashLabel;
    eng::Ref<ScreenFader> fader;

    void playPressed();
    void settingsOpenPressed();
    void settingsClosePressed();
    void musicOnPressed();
    void musicOffPressed();
    void soundOnPressed();
    void soundOffPressed();
    void storeOpenPressed();
    void storeClosePressed();
    void freeCashPressed();
    void quitPressed();
    void quitConfirmed();
    void quitCancelled();
    void ratePressed(std::string url);
    void moreGamesPressed(std::string url);
    void policyPressed(std::string url);
    void firstPromoPressed(std::string url);
    void secondPromoPressed(std::string url);
    void sharebutton();

    eng::Routine toFighters();
    eng::Routine toLevels();
    // Pairs the routine with the name it is registered under in methods(); startRoutine takes the
    // pair, so name and function cannot drift apart.
    static constexpr eng::RoutineOp<MainMenuScreen> kToFighters{"charslection", &MainMenuScreen::toFighters};
    static constexpr eng::RoutineOp<MainMenuScreen> kToLevels{"levelsload", &MainMenuScreen::toLevels};
    const eng::MethodTable* methods() const override;

protected:
    void onStart() override;
    void onFrame() override;

private:
    void show(const eng::ObjectRef& o, bool on);
    void leaveFade();
    void openPage(const std::string& address);
};
