/*
 * Assembles the fight's on-screen parts from widgets, images and labels hung under parent objects
 * the caller supplies. The builders keep no state of their own: each creates its objects once per
 * call and sets the components that will drive them, such as ComboLabel, HealthBar and
 * TouchControl. The combo builder also adds the Special and Dodge buttons, while the stick and the
 * four basic moves come from a separate call.
 */
#include "content/fight_hud.hpp"

#include "brawler/health_bar.hpp"
#include "brawler/input_dispatcher.hpp"
#include "combat/combo_label.hpp"
#include "content/ui_kit.hpp"
#include "engine/object.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "state/keys.hpp"

#include <span>
#include <string>

namespace content {

// The action string serves three times: in the object's name, as the control's action and as the
// visible text. Positions count from the corner at anchor {1, 1}, so negative offsets lead back
// into the picture.
eng::Object& touchButton(eng::World& w, eng::Object& parent, std::string_view action, eng::Vec2 at) {
    eng::Object& b = w.create("touch" + std::string(action), &parent);
    b.add<eng::Widget>().place({1.0f, 1.0f}, at, {110, 110});
    b.add<eng::Image>().color = {1, 1, 1, 0.25f};
    b.add<TouchControl>().action = std::string(action);
    auto& l = b.add<eng::Label>();
    l.text = std::string(action);
    l.size = 20;
    return b;
}

void buildFightHud(eng::World& w, eng::Object& hud, eng::Object& touch) {
    using namespace content::ui;
    eng::Label& count = label(w, "combotext", hud, "", {0.0f, 0.0f}, {140, 150}, 40, kGold, {200, 48});
    eng::Label& caption =
        label(w, "combocaption", hud, "hits", {0.0f, 0.0f}, {140, 190}, 22, kGold, {200, 30});
    // Starts inactive, so no "hits" stands on the screen before a combo; the ComboLabel gets a
    // reference to it below.
    caption.object().setActive(false);
    auto& combo = count.object().add<ComboLabel>();
    combo.caption = caption.object().ref();
    // Special and Dodge are made here, so calling buildFightButtons again on the same parent would
    // double them.
    buildFightButtons(w, touch);
}

void buildStickAndMoves(eng::World& w, eng::Object& touch) {
    eng::Object& stick = w.create("touchstick", &touch);
    stick.add<eng::Widget>().place({0.0f, 1.0f}, {150, -150}, {220, 220});
    stick.add<eng::Image>().color = {1, 1, 1, 0.15f};
    stick.add<TouchControl>().stick = true;
    // Buttons are 110 wide on a 120 grid, leaving gaps of 10: columns at -260 and -140, rows at
    // -90 and -210.
    touchButton(w, touch, actions::Punch, {-260, -90});
    touchButton(w, touch, actions::Kick, {-140, -90});
    touchButton(w, touch, actions::Jump, {-140, -210});
    touchButton(w, touch, actions::Defend, {-260, -210});
}

void buildFightButtons(eng::World& w, eng::Object& touch) {
    // Above the punch and kick: the thumb reaches them from the blows.
    touchButton(w, touch, actions::Special, {-140, -330});
    touchButton(w, touch, actions::Dodge, {-260, -330});
}

std::span<const char* const> moveLines() {
    // Static, since the returned span only points at the array and must outlast the call.
    static constexpr const char* kMoves[] = {
        "Punch, Kick: combos; the last blow lifts a light foe",
        "Walk into a foe: hold it. Punch: knee. Punch away or Kick: throw",
        "Special: a spin that hits all round; costs health, won back by blows",
        "Dodge (with Up or Down): step aside; strike right after to counter",
        "Run + Punch or Kick: running blow. Jump + Punch or Kick: flying kick",
        "Guard: blocks blows from the front, not a fourth in a row",
    };
    return kMoves;
}

void buildMoveList(eng::World& w, eng::Object& pause) {
    using namespace content::ui;
    float y = 340.0f;
    int i = 0;
    for (const char* line : moveLines()) {
        // Six lines, 22 apart, run from y 340 to 450 as movelist0 to movelist5; a longer list
        // grows downward.
        label(w, "movelist" + std::to_string(i++), pause, line, {0.5f, 0.0f}, {0, y}, 18, kText, {760, 22});
        y += 22.0f;
    }
}

void buildBestCombo(eng::World& w, eng::Object& done) {
    using namespace content::ui;
    label(w, "completecombolabel", done, "Best combo", {0.5f, 0.0f}, {360, 260}, 24, kText, {220, 32});
    // The same component as the HUD's combo count, switched by its best flag.
    label(w, "com_bestcombo", done, "0", {0.5f, 0.0f}, {360, 300}, 32, kText, {220, 40})
        .object()
        .add<ComboLabel>()
        .best = true;
}

void buildHealthBar(eng::World& w, eng::Object& hud) {
    using namespace content::ui;
    using content::ui::box; // the widget, not the street's box
    // Four units larger than the bars each way, which leaves a rim of two around them.
    box(w, "healthframe", hud, {0.0f, 0.0f}, {380, 80}, {204, 24}, {0, 0, 0, 0.6f})
        .get<eng::Widget>()
        ->catchesTouches = false;
    // The special's price, still to be won back: a pale stretch past the bar's fill.
    eng::Object& recoverable =
        box(w, "healthrecoverable", hud, {0.0f, 0.0f}, {380, 80}, {200, 20}, {0.95f, 0.85f, 0.75f, 0.7f});
    recoverable.get<eng::Widget>()->catchesTouches = false;
    recoverable.get<eng::Image>()->fill = eng::FillMethod::Horizontal;
    // Empty at first, as nothing has been paid yet.
    recoverable.get<eng::Image>()->setFillAmount(0.0f);
    eng::Object& health =
        box(w, "healthbar", hud, {0.0f, 0.0f}, {380, 80}, {200, 20}, {0.2f, 0.9f, 0.2f, 0.95f});
    health.get<eng::Widget>()->catchesTouches = false;
    health.get<eng::Image>()->fill = eng::FillMethod::Horizontal;
    HealthBar& bar = health.add<HealthBar>();
    bar.bar = health.get<eng::Image>();
    bar.recoverable = recoverable.get<eng::Image>();
}

} // namespace content
