/*
 * Each frame works out whether a boss is fighting and sets the bar, banner, names and camera from
 * that one answer. The boss is looked up until one is found and then kept in boss_. The helper
 * count runs on its own, boss or no boss.
 */
#include "level/boss_hud.hpp"

#include "brawler/enemy_ai.hpp"
#include "brawler/enemy_boss.hpp"
#include "brawler/enemy_roster.hpp"
#include "brawler/health_system.hpp"
#include "combat/camera_follow.hpp"
#include "engine/object.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"

#include <string>

namespace {
void show(const eng::ObjectRef& o, bool on) {
    if (eng::Object* p = o.get(); p && p->activeSelf() != on) {
        p->setActive(on);
    }
}
} // namespace

void BossHud::onFrame() {
    if (!boss_) {
        boss_ = world().findOfType<BossBehaviour>();
    }
    BossBehaviour* boss = boss_.get();
    const EnemyAI* ai = boss ? boss->object().get<EnemyAI>() : nullptr;
    // enteredAt below 0 means the boss has yet to make its entrance, so nothing is shown for it.
    const bool fighting = ai && !ai->dead() && boss->enteredAt() >= 0.0;
    show(barGroup, fighting);
    show(banner, fighting && boss->entering());
    frame(boss, fighting && boss->entering());
    if (fighting) {
        const auto* h = ai->object().get<HealthSystem>();
        if (eng::Image* img = bar.get()) {
            img->setFillAmount(h ? h->fraction() : 0.0f);
        }
        if (eng::Label* l = name.get()) {
            l->text = ai->kind.title;
        }
        if (eng::Label* l = bannerName.get()) {
            l->text = ai->kind.title;
        }
    }
    int helping = 0;
    for (const EnemyAI* e : world().service<EnemyManager>().activeEnemies()) {
        helping += e->helper && !e->dead() ? 1 : 0;
    }
    if (eng::Label* l = helpers.get()) {
        l->text = helping > 0 ? "+" + std::to_string(helping) + " helpers" : "";
        show(l->object().ref(), helping > 0);
    }
}

void BossHud::frame(BossBehaviour* boss, bool on) {
    // Only a change gets past here, so the cameras are retargeted once as the entrance begins and
    // once as it ends, not every frame.
    if (on == framing_) {
        return;
    }
    framing_ = on;
    for (CameraFollow* cam : world().findAllOfType<CameraFollow>()) {
        cam->UpdatePlayerTargets();
        if (on && boss) {
            cam->targets.push_back(boss->object().ref());
        }
    }
}
