#include "app/bot.hpp"
#include "brawler/enemy_ai.hpp"
#include "brawler/enemy_roster.hpp"
#include "brawler/health_system.hpp"
#include "combat/fighter_controller.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"

#include <cmath>

// The bot's use of the moves beyond the combos: knees while holding, the special when two or
// more stand round and health allows, a dodge from a blow on its way and the counter after it.

namespace app {

int Bot::crowdNear(eng::World& world, const eng::Vec3& p, float radius) const {
    int n = 0;
    for (EnemyAI* e : world.service<EnemyManager>().activeEnemies()) {
        const eng::Vec3 q = e->object().position();
        const UNITSTATE st = e->state();
        const bool standing = st != UNITSTATE::KNOCKDOWN && st != UNITSTATE::KNOCKDOWNGROUNDED &&
                              st != UNITSTATE::STANDUP && st != UNITSTATE::AIR && st != UNITSTATE::THROWN;
        n += standing && std::fabs(q.x - p.x) < radius && std::fabs(q.z - p.z) < 1.0f ? 1 : 0;
    }
    return n;
}

bool Bot::newMove(eng::World& world, PlayerCombat& me, EnemyAI& target, float ax, bool facing) {
    const UNITSTATE st = me.state();
    // Holding: thrown onto the others when they stand ahead (the body fells each it lands on),
    // else three knees, a beat apart.
    if (st == UNITSTATE::GRAB) {
        if (frame_ - lastMove_ >= 12) {
            lastMove_ = frame_;
            const eng::Vec3 ahead =
                target.object().position() +
                eng::Vec3{target.object().position().x < me.object().position().x ? -1.5f : 1.5f, 0.0f, 0.0f};
            hold(world, crowdNear(world, ahead, 1.2f) >= 1 ? "Kick" : "Punch", true);
        }
        return true;
    }
    const auto* hp = me.object().get<HealthSystem>();
    if (!hp || frame_ - lastMove_ < 20) {
        return false;
    }
    const eng::Vec3 p = me.object().position();
    // The spin when two stand round and it leaves more than a quarter of the health: blows
    // landed after it win its price back, and over every street this wins sooner and more often
    // than keeping it for three or for more health.
    if (crowdNear(world, p, 1.8f) >= 2 && (hp->CurrentHp - me.specialCost()) * 4 > hp->MaxHp) {
        lastMove_ = frame_;
        hold(world, "Special", true);
        return true;
    }
    // Hurt, out of the way of a blow on its way; then the combos' next press is a counter.
    if (target.state() == UNITSTATE::PUNCH && ax < 1.8f && facing && frame_ % 2 == 0 &&
        hp->CurrentHp * 2 < hp->MaxHp) {
        lastMove_ = frame_;
        hold(world, "Dodge", true);
        return true;
    }
    return false;
}

} // namespace app
