/*
 * Declares a component whose public references this class reads but does not assign, and whose
 * private part keeps the input subscription. Lists are matched by position: entry i of characters
 * and of characternames belongs to fighter i of the tables, and shown is the index into all three.
 * The routine and delayed-call constants pair a string name with a method, and methods() registers
 * them.
 */
#pragma once

#include "engine/component.hpp"
#include "engine/prefab.hpp"
#include "engine/ref.hpp"
#include "engine/routine.hpp"
#include "state/records.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {
class Label;
}
class FighterPortrait;
class ScreenFader;

// The character selection: browse the fighters of the tables, buy them with cash, choose one.
class CharacterSelectScreen final : public eng::Component {
public:
    std::vector<eng::Ref<FighterPortrait>> portraits;
    eng::Ref<eng::Label> cashLabel;
    eng::ObjectRef selectButton;
    eng::ObjectRef buyButton;
    eng::Ref<eng::Label> priceTag;
    eng::Ref<eng::Label> healthLabel;
    eng::Ref<eng::Label> damageLabel;
    eng::ObjectRef newFighterBanner;
    eng::Ref<ScreenFader> fader;
    eng::ObjectRef nextArrow;
    eng::ObjectRef backArrow;
    std::vector<eng::ObjectRef> characters;
    // Set from the store in onStart, then moved by the arrows and portrait clicks; onFrame reads
    // it each frame.
    std::int32_t shown = 0;
    // The shown fighter's name, and the names by index.
    eng::Ref<eng::Label> nameLabel;
    std::vector<std::string> characternames;

    void nextFighterPressed();
    void previousFighterPressed();
    void selectPressed();
    void buyPressed();
    void backPressed();
    void settingsPressed();
    void storePressed();
    void hideNewFighterBanner();
    void SelectPlayer(const eng::PrefabRef& fighter);
    void OnInputEvent(const std::string& action, BUTTONSTATE buttonState);

    eng::Routine toLevelSelection();
    eng::Routine backToMainMenu();
    // Passed to invoke so that the banner hides after a delay; methods() lists it too, which ties
    // the name to its method.
    static constexpr eng::DelayedOp<CharacterSelectScreen> kHideNewFighterBanner{
        "closeparicle", &CharacterSelectScreen::hideNewFighterBanner};
    static constexpr eng::RoutineOp<CharacterSelectScreen> kToLevelSelection{
        "levelslectionbut", &CharacterSelectScreen::toLevelSelection};
    static constexpr eng::RoutineOp<CharacterSelectScreen> kBackToMainMenu{
        "backtomainmenu", &CharacterSelectScreen::backToMainMenu};
    const eng::MethodTable* methods() const override;

protected:
    void onEnable() override;
    void onDisable() override;
    void onStart() override;
    void onFrame() override;

private:
    void hideAll();
    void showCurrent();
    // Shows the fighter at `index` as the arrows would have brought it.
    void showFighter(std::int32_t index);
    bool owned(int index) const;
    std::int32_t price(int index) const;
    eng::Routine leave(const char* scene);
    // Means something only while subscribed_ is true.
    std::uint64_t sub_ = 0;
    bool subscribed_ = false;
};
