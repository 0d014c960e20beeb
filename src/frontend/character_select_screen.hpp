/*
 * Ties the buttons and labels of the fighter screen to handlers by way of public references and a
 * method table. Immediate actions are plain methods, while leaving for another scene is a routine
 * that can span many frames. The operations started later are declared as named constants, and the
 * private part holds the display, ownership and price helpers beside the state of a subscription.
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
class UICharSelection final : public eng::Component {
public:
    std::vector<eng::Ref<FighterPortrait>> portraits;
    eng::Ref<eng::Label> scoretext;
    eng::ObjectRef slectbutton;
    eng::ObjectRef buybutton;
    eng::Ref<eng::Label> pricesshowtext;
    eng::Ref<eng::Label> healthshowtext;
    eng::Ref<eng::Label> damageshowtext;
    eng::ObjectRef partilcesffects;
    eng::Ref<ScreenFader> fader;
    eng::ObjectRef nextchar;
    eng::ObjectRef backchar;
    std::vector<eng::ObjectRef> characters;
    std::int32_t cs = 0;
    // The shown fighter's name, and the names by index.
    eng::Ref<eng::Label> nameshowtext;
    std::vector<std::string> characternames;

    void nextcharacter();
    void beckcharacter();
    void selectcharbut();
    void buybut();
    void backbutton();
    void settingbutton();
    void store1button();
    void closeparicle();
    void SelectPlayer(const eng::PrefabRef& fighter);
    void OnInputEvent(const std::string& action, BUTTONSTATE buttonState);

    eng::Routine levelslectionbut();
    eng::Routine backtomainmenu();
    // Name and member pointer are paired once at compile time, so code that uses the constant
    // cannot combine the name with another method.
    static constexpr eng::DelayedOp<UICharSelection> kCloseparicle{"closeparicle",
                                                                   &UICharSelection::closeparicle};
    static constexpr eng::RoutineOp<UICharSelection> kLevelslectionbut{"levelslectionbut",
                                                                       &UICharSelection::levelslectionbut};
    static constexpr eng::RoutineOp<UICharSelection> kBacktomainmenu{"backtomainmenu",
                                                                     &UICharSelection::backtomainmenu};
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
    // The parameter is a bare pointer, so the text must outlive the routine's waits; a scene
    // constant does, a temporary string's c_str() does not.
    eng::Routine leave(const char* scene);
    std::uint64_t sub_ = 0;
    // Kept apart from sub_, so the number's starting value of 0 need not double as a mark for "not
    // subscribed".
    bool subscribed_ = false;
};
