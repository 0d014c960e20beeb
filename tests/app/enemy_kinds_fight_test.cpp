// Each kind of enemy doing its job, tried as a player would in a scenario and read back from the
// dumps: the crowd of the street held still (`enemies off`), one enemy of the kind let loose
// beside the fighter.
#include "script_run.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testrun::dumpsOf;

// The first enemy of the kind in a dump, or null.
nlohmann::json enemy(const nlohmann::json& dump, const std::string& kind) {
    for (const auto& e : dump["enemies"]) {
        if (e["kind"] == kind) {
            return e;
        }
    }
    return nullptr;
}

struct KindRun {
    std::string out;
    std::vector<nlohmann::json> dumps;
};

// Level 1 with its crowd held, one enemy of `kind` let loose at `dx` (ahead of the fighter), then
// `steps`, with a dump before and after them.
KindRun tryKind(const std::string& kind, const std::string& dx, const std::string& steps) {
    const std::string script =
        "scene 1\nenemies off\nspawn " + kind + " " + dx + " 0\ndump\n" + steps + "\ndump\n";
    const auto r = testrun::runScript(script);
    EXPECT_EQ(r.status, 0) << testrun::failures(r) << r.out;
    return {r.out, dumpsOf(r.out)};
}

int health(const nlohmann::json& dump) {
    return dump["fighter"]["health"].get<int>();
}

} // namespace

// A thrower keeps its distance and throws; standing still takes the blow, a guard raised towards
// it blocks it, a step in depth as it lets go lets the bottle fly by.
TEST(EnemyKindsFight, TheThrownBottleIsDodgedByADepthStepAndBlockedByTheGuard) {
    struct Case {
        const char* answer;
        const char* steps;
        bool hurt;
    };
    const char* const throwNow = "until enemy thrower PUNCH\nseconds 0.45\n";
    const Case cases[] = {
        {"stands", "", true},
        {"guards", "hold Defend\n", false},
        {"steps aside", "hold Up\nseconds 0.45\nrelease Up\n", false},
    };
    for (const Case& c : cases) {
        const std::string prefix = c.hurt || std::string(c.answer) == "steps aside" ? "" : c.steps;
        const std::string after = std::string(c.answer) == "steps aside" ? c.steps : "";
        const KindRun r = tryKind("thrower", "-4.5", prefix + throwNow + after + "seconds 1.2");
        ASSERT_EQ(r.dumps.size(), 2u) << c.answer << r.out;
        EXPECT_EQ(health(r.dumps[1]) < health(r.dumps[0]), c.hurt) << c.answer << r.out;
        // It kept its distance the while.
        const auto t = enemy(r.dumps[1], "thrower");
        ASSERT_FALSE(t.is_null()) << c.answer;
        EXPECT_GT(std::abs(t["x"].get<float>() - r.dumps[1]["fighter"]["x"].get<float>()), 3.0f) << c.answer;
    }
}

// A charger telegraphs, then dashes along its line: met, it knocks the fighter down; missed (the
// fighter stepped out of the line during the telegraph), it stands stunned.
TEST(EnemyKindsFight, AChargerThatMissesIsStunnedAndOneThatMeetsKnocksDown) {
    const KindRun miss =
        tryKind("charger", "-4", "until enemy charger PUNCH\nhold Up\nseconds 0.5\nrelease Up\nseconds 1.2");
    ASSERT_EQ(miss.dumps.size(), 2u) << miss.out;
    EXPECT_EQ(enemy(miss.dumps[1], "charger")["state"], "STUNNED") << miss.out;
    EXPECT_EQ(health(miss.dumps[1]), health(miss.dumps[0]));

    const KindRun met = tryKind("charger", "-4", "until enemy charger PUNCH\nseconds 1.2");
    ASSERT_EQ(met.dumps.size(), 2u) << met.out;
    EXPECT_LT(health(met.dumps[1]), health(met.dumps[0])) << met.out;
    EXPECT_NE(enemy(met.dumps[1], "charger")["state"], "STUNNED") << met.out;
}

// A grappler takes hold and squeezes; presses break the hold and leave it reeling, and without
// them it keeps squeezing.
TEST(EnemyKindsFight, TheGrapplersHoldIsBrokenByPressesAndSqueezesWithoutThem) {
    const char* const caught = "until enemy grappler PUNCH\nseconds 0.7\ndump\n";
    const KindRun held = tryKind("grappler", "-1", std::string(caught) + "seconds 1.5");
    ASSERT_EQ(held.dumps.size(), 3u) << held.out;
    EXPECT_EQ(held.dumps[1]["fighter"]["state"], "GRABBED") << held.out;
    EXPECT_EQ(held.dumps[2]["fighter"]["state"], "GRABBED") << held.out;
    EXPECT_LT(health(held.dumps[2]), health(held.dumps[1]));

    const KindRun broke =
        tryKind("grappler", "-1", std::string(caught) + "repeat 8\ntap Punch\nframes 2\nend\nframes 2");
    ASSERT_EQ(broke.dumps.size(), 3u) << broke.out;
    EXPECT_EQ(broke.dumps[1]["fighter"]["state"], "GRABBED") << broke.out;
    EXPECT_NE(broke.dumps[2]["fighter"]["state"], "GRABBED") << broke.out;
    EXPECT_EQ(enemy(broke.dumps[2], "grappler")["state"], "STUNNED") << broke.out;
}

// A shield carrier meets a blow from the front with its guard; one in its back lands.
TEST(EnemyKindsFight, TheShieldsFrontStopsABlowThatItsBackTakes) {
    // Spawned looking down the street, away from the fighter, it turns round after a moment.
    const KindRun back = tryKind("shield", "-1.1", "tap Punch\nseconds 0.5");
    ASSERT_EQ(back.dumps.size(), 2u) << back.out;
    EXPECT_LT(enemy(back.dumps[1], "shield")["health"], enemy(back.dumps[0], "shield")["health"]) << back.out;

    const KindRun front = tryKind("shield", "-1.1", "seconds 1.5\ndump\ntap Punch\nseconds 0.5");
    ASSERT_EQ(front.dumps.size(), 3u) << front.out;
    EXPECT_EQ(enemy(front.dumps[2], "shield")["health"], enemy(front.dumps[1], "shield")["health"])
        << front.out;
}

// The boss is in the dump in its level (named, at full health, in its first phase) and in no
// other level.
TEST(EnemyKindsFight, TheBossIsInTheDumpOfItsLevelOnly) {
    const auto r = testrun::runScript("scene 4\ndump\nscene 3\ndump\n");
    const auto dumps = dumpsOf(r.out);
    ASSERT_EQ(dumps.size(), 2u) << r.out;
    ASSERT_TRUE(dumps[0].contains("boss")) << r.out;
    EXPECT_EQ(dumps[0]["boss"]["name"], "Cask");
    EXPECT_EQ(dumps[0]["boss"]["phase"], 1);
    EXPECT_EQ(dumps[0]["boss"]["health"], dumps[0]["boss"]["maxhealth"]);
    EXPECT_FALSE(dumps[1].contains("boss")) << r.out;
}

// What comes round a shield's front guard: a body thrown onto it and the special's spin (a blow
// out of a dodge too: the dodge's own test); a plain punch from the front is stopped (above).
TEST(EnemyKindsFight, ThrownBodiesAndTheSpecialBreakTheShieldsFront) {
    struct Case {
        const char* how;
        const char* steps;
    };
    const Case cases[] = {
        // A thug held in front of it and thrown forward, onto the shield.
        {"a thrown body",
         "spawn thug -1.2 0\nseconds 1.5\ndump\nhold Right\nseconds 0.4\nrelease Right\ntap Kick\n"
         "seconds 1.5"},
        {"the special", "seconds 1.5\ndump\ntap Special\nseconds 0.8"},
    };
    for (const Case& c : cases) {
        const KindRun r = tryKind("shield", "-2.6", c.steps);
        ASSERT_EQ(r.dumps.size(), 3u) << c.how << r.out;
        EXPECT_LT(enemy(r.dumps[2], "shield")["health"], enemy(r.dumps[1], "shield")["health"]) << c.how;
    }
}
