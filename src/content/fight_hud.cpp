#include "content/fight_hud.hpp"

#include "brawler/input_dispatcher.hpp"
#include "combat/combo_label.hpp"
#include "content/ui_kit.hpp"
#include "engine/object.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "state/keys.hpp"

#include <string>

namespace content {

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
    caption.object().setActive(false);
    auto& combo = count.object().add<ComboLabel>();
    combo.caption = caption.object().ref();
    // Above the punch and kick: the thumb reaches them from the blows.
    touchButton(w, touch, actions::Special, {-140, -330});
    touchButton(w, touch, actions::Dodge, {-260, -330});
}

void buildMoveList(eng::World& w, eng::Object& pause) {
    using namespace content::ui;
    static constexpr const char* kMoves[] = {
        "Punch, Kick: combos; the last blow lifts a light foe",
        "Walk into a foe: hold it. Punch: knee. Punch away or Kick: throw",
        "Special: a spin that hits all round; costs health, won back by blows",
        "Dodge (with Up or Down): step aside; strike right after to counter",
        "Run + Punch or Kick: running blow. Jump + Punch or Kick: flying kick",
        "Guard: blocks blows from the front, not a fourth in a row",
    };
    float y = 340.0f;
    int i = 0;
    for (const char* line : kMoves) {
        label(w, "movelist" + std::to_string(i++), pause, line, {0.5f, 0.0f}, {0, y}, 18, kText, {760, 22});
        y += 22.0f;
    }
}

void buildBestCombo(eng::World& w, eng::Object& done) {
    using namespace content::ui;
    label(w, "completecombolabel", done, "Best combo", {0.5f, 0.0f}, {360, 260}, 24, kText, {220, 32});
    label(w, "com_bestcombo", done, "0", {0.5f, 0.0f}, {360, 300}, 32, kText, {220, 40})
        .object()
        .add<ComboLabel>()
        .best = true;
}

} // namespace content
