/*
 * Builds the boss widgets under the HUD object and hands them to one BossHud component to drive.
 * The bar and the banner are each a group switched on and off as a whole, while the helper count
 * stands alone. Both name labels start with empty text.
 */
#include "content/boss_hud.hpp"

#include "content/ui_kit.hpp"
#include "engine/object.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "level/boss_hud.hpp"

namespace content {

void buildBossHud(eng::World& w, eng::Object& hud) {
    using namespace content::ui;
    // Sits on an object of its own beside the groups, so switching the bar or banner off does not
    // switch this component off with them.
    auto& boss = w.create("bosshud", &hud).add<BossHud>();
    // Its name and health across the top, under the HUD's strip of numbers.
    eng::Object& bar = group(w, "bossbar", hud);
    eng::Label& name = label(w, "bossname", bar, "", {0.5f, 0.0f}, {0, 152}, 26, kGold, {600, 32});
    box(w, "bosshealthframe", bar, {0.5f, 0.0f}, {0, 182}, {604, 24}, {0, 0, 0, 0.6f})
        .get<eng::Widget>()
        ->catchesTouches = false;
    eng::Object& fill =
        box(w, "bosshealthbar", bar, {0.5f, 0.0f}, {0, 182}, {600, 20}, {0.85f, 0.15f, 0.1f, 0.95f});
    fill.get<eng::Widget>()->catchesTouches = false;
    // Health can then shorten the bar by a fraction, without resizing the widget.
    fill.get<eng::Image>()->fill = eng::FillMethod::Horizontal;
    bar.setActive(false);
    // The entrance's banner, across the middle of the street.
    eng::Object& banner = group(w, "bossbanner", hud);
    box(w, "bossbannerstrip", banner, {0.5f, 0.5f}, {0, -60}, {1280, 120}, {0, 0, 0, 0.55f})
        .get<eng::Widget>()
        ->catchesTouches = false;
    eng::Label& title = label(w, "bossbannername", banner, "", {0.5f, 0.5f}, {0, -60}, 64, kGold, {1000, 80});
    banner.setActive(false);
    boss.barGroup = bar.ref();
    boss.bar = fill.get<eng::Image>();
    boss.name = &name;
    boss.banner = banner.ref();
    boss.bannerName = &title;
    boss.helpers = &label(w, "helpersremtext", hud, "", {1.0f, 0.0f}, {-420, 124}, 18, kGold, {150, 24});
    // The count belongs to neither group, so it needs its own switch.
    boss.helpers->object().setActive(false);
}

} // namespace content
