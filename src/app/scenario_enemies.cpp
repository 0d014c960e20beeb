#include "app/game.hpp"
#include "app/scenario.hpp"
#include "brawler/enemy_ai.hpp"
#include "brawler/enemy_boss.hpp"
#include "brawler/enemy_roster.hpp"
#include "brawler/health_system.hpp"
#include "content/game_tables.hpp"
#include "content/units.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"
#include "state/game_tables.hpp"
#include "state/keys.hpp"

#include <cmath>

namespace app {

namespace {
using Args = std::vector<std::string>;
} // namespace

// The kinds of enemy one by one, for scripts that try what each does: `spawn KIND [DX] [DZ]`
// puts one beside the fighter (DX along the street, + towards the start; DZ in depth), outside
// the waves, and it fights even while `enemies off` holds the others; `until enemy KIND STATE
// [S]` waits for the first of that kind to be in that state; and the boss in the dump while one
// is in the street.
void addEnemyCommands(ScenarioRunner& r) {
    r.add("spawn", 1, 3, [](ScenarioRunner& s, const Args& a) {
        eng::World& w = s.game().world();
        const int kind = content::tablesOf(w).enemyKindIndex(a[0]);
        if (kind < 0) {
            return ScenarioRunner::error("no kind of enemy is called '" + a[0] + "'");
        }
        eng::Object* fighter = w.findByTag(tags::Player);
        if (!fighter) {
            return ScenarioRunner::error("'spawn' needs a fighter in the street");
        }
        eng::Vec3 at = fighter->position();
        for (std::size_t i = 1; i < a.size(); ++i) {
            const auto d = parseDecimal(a[i]);
            if (!d || *d < -20.0 || *d > 20.0) {
                return ScenarioRunner::error("'spawn' takes distances of -20 to 20, not '" + a[i] + "'");
            }
            (i == 1 ? at.x : at.z) += static_cast<float>(*d);
        }
        const GameTables& tables = gameTables(w);
        eng::Object& e = content::makeEnemy(w, kind, at, std::max(1, tables.levelAt(w.sceneIndex())));
        s.frame();
        if (auto* ai = e.get<EnemyAI>()) {
            ai->loose = true;
            ai->setAIEnabled(true);
        }
        return ScenarioRunner::done();
    });

    r.add("until enemy", 2, 3, [](ScenarioRunner& s, const Args& a) {
        const auto limit = parseDecimal(a.size() > 2 ? a[2] : "30");
        if (!limit || *limit < 0 || *limit > 3600) {
            return ScenarioRunner::error("'until enemy' takes a time limit in seconds, not '" + a[2] + "'");
        }
        const long long frames = std::llround(*limit * 60.0);
        for (long long i = 0;; ++i) {
            for (const EnemyAI* e : s.game().world().service<EnemyManager>().activeEnemies()) {
                if (e->kind.name == a[0] && a[1] == toString(e->state())) {
                    return ScenarioRunner::done();
                }
            }
            if (i >= frames) {
                return ScenarioRunner::error("no " + a[0] + " was " + a[1] + " within " +
                                             std::to_string(*limit) + " s");
            }
            s.frame();
        }
    });

    r.addDumpSection("boss", [&r]() -> nlohmann::json {
        // From the level's start, waiting in its wave as well as fighting, until it is gone.
        const BossBehaviour* boss = nullptr;
        for (eng::Object* o : r.game().world().objects()) {
            if (const auto* b = o->get<BossBehaviour>(); b && !o->destroying()) {
                boss = b;
                break;
            }
        }
        const auto* ai = boss ? boss->object().get<EnemyAI>() : nullptr;
        if (!ai) {
            return nlohmann::json(nlohmann::json::value_t::discarded);
        }
        const auto* hp = ai->object().get<HealthSystem>();
        return {{"name", ai->kind.title},
                {"health", hp ? hp->CurrentHp : 0},
                {"maxhealth", hp ? hp->MaxHp : 0},
                {"phase", boss->phase()}};
    });
}

} // namespace app
