/*
 * Turns the telegraph that each active enemy reports into glint effects on the draw list, leaving
 * the world as it is. Without a roster nothing is added.
 */
#include "app/telegraph_marks.hpp"

#include "brawler/enemy_ai.hpp"
#include "brawler/enemy_roster.hpp"
#include "engine/draw_list.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"

#include <cmath>

namespace app {

void addTelegraphMarks(const eng::World& world, eng::DrawList& out) {
    const EnemyManager* roster = world.find<EnemyManager>();
    if (!roster) {
        return;
    }
    const double now = world.clock().realSeconds();
    // Restarts every 0.45 s: at 1.0 s the age is 0.1. One value serves all glints, so they flash
    // in step.
    const auto age = static_cast<float>(std::fmod(now, 0.45));
    for (const EnemyAI* e : roster->activeEnemies()) {
        const Telegraph t = e->telegraph();
        if (t != Telegraph::Heavy && t != Telegraph::GuardBreak) {
            continue;
        }
        const eng::Vec3 p = e->object().position();
        // Opposite to the facing, since a blow reaches towards +sign(currentDirection).
        const float back = -sign(e->currentDirection) * 0.35f;
        if (t == Telegraph::Heavy) {
            out.effects.push_back({eng::EffectKind::Glint, p + eng::Vec3{back, 1.55f, 0.0f}, age});
        } else {
            for (const float side : {-0.25f, 0.25f}) {
                out.effects.push_back({eng::EffectKind::Glint, p + eng::Vec3{0.0f, 2.2f, side}, age});
            }
        }
    }
}

} // namespace app
