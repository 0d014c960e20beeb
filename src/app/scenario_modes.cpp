/*
 * Lets a script set the game's date and beat survival waves, and reports date, survival run and
 * stars in the dump. The command and the sections are registered on the runner, while
 * defeatSurvival is called by the `defeat` command when the scene has no wave mechanics. All of
 * them look up the world's state anew at each call, so they follow scene changes.
 */
#include "app/game.hpp"
#include "app/scenario.hpp"
#include "brawler/enemy_ai.hpp"
#include "engine/object.hpp"
#include "engine/store.hpp"
#include "level/survival_run.hpp"
#include "state/calendar.hpp"
#include "state/game_tables.hpp"
#include "state/level_result.hpp"

// The modes' commands: the date the game sees, and the dump's survival run and stars.

namespace app {

namespace {

using Args = std::vector<std::string>;

} // namespace

// An empty result means there is no survival run here, which leaves the caller to give its own
// error; an Outcome means the command was dealt with, well or badly.
std::optional<ScenarioRunner::Outcome> defeatSurvival(ScenarioRunner& s, const std::string& which) {
    SurvivalRun* run = s.game().world().findOfType<SurvivalRun>();
    if (!run) {
        return std::nullopt;
    }
    if (which != "wave") {
        return ScenarioRunner::error("a survival run's waves never end: 'defeat wave' beats one of them");
    }
    if (run->over()) {
        return ScenarioRunner::error("the survival run is over");
    }
    const int wave = run->wave();
    // At most 1800 frames, 30 seconds at 60 a second.
    for (int frame = 0; frame < 60 * 30; ++frame) {
        if (run->wave() != wave || run->over()) {
            return ScenarioRunner::done();
        }
        // The crowd is read again each frame, so enemies that join it later are beaten too.
        // Death() is called only on those not dead yet.
        for (const eng::ObjectRef& r : run->crowd()) {
            if (eng::Object* o = r.get()) {
                if (auto* ai = o->get<EnemyAI>(); ai && !ai->dead()) {
                    ai->Death();
                }
            }
        }
        s.frame();
    }
    return ScenarioRunner::error("survival wave " + std::to_string(wave) + " was not cleared within 30 s");
}

void addModeCommands(ScenarioRunner& r) {
    r.add("date", 1, 1, [](ScenarioRunner& s, const Args& a) {
        const auto d = parseDate(a[0]);
        if (!d) {
            return ScenarioRunner::error("'date' takes a day as YYYY-MM-DD (1970 to 9999), not '" + a[0] +
                                         "'");
        }
        calendarOf(s.game().world()).set(*d);
        return ScenarioRunner::done();
    });

    r.addDumpSection("date",
                     [&r] { return nlohmann::json(formatDate(calendarOf(r.game().world()).today())); });
    // While a run is on: its wave, score and seed.
    r.addDumpSection("survival", [&r]() -> nlohmann::json {
        const SurvivalRun* run = r.game().world().findOfType<SurvivalRun>();
        // The key stays in the dump with a null value when no run is on.
        if (!run) {
            return nullptr;
        }
        return {{"wave", run->wave()}, {"score", run->score()}, {"seed", run->seed()}};
    });
    // In a level: the stars it holds, each by its rule (the clear, no revive, time or combo).
    r.addDumpSection("stars", [&r]() -> nlohmann::json {
        eng::World& w = r.game().world();
        const int level = gameTables(w).levelAt(w.sceneIndex());
        // Level 0 stands for a scene that is no level, and the section is then null.
        if (level == 0) {
            return nullptr;
        }
        // Each star is one bit. With only the clear and challenge bits set, "earned" reads true,
        // false, true.
        const int bits = stars::kept(r.game().store(), level);
        return {
            {"level", level},
            {"count", stars::count(bits)},
            {"earned",
             {(bits & stars::kClear) != 0, (bits & stars::kNoRevive) != 0, (bits & stars::kChallenge) != 0}}};
    });
}

} // namespace app
