// Scenario scripts of the fight, run as QA runs them, with their dumps read back to check what
// the scenario language has no words for: where units stand, how high the fighter jumps.
#include "app/game.hpp"
#include "app/scenario.hpp"
#include "script_run.hpp"
#include "services/ad_services.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

namespace {

const std::filesystem::path kScenarios =
    std::filesystem::path(__FILE__).parent_path().parent_path() / "scenarios";

using testrun::ScriptRun;

// Runs the script text with every command of the game, its dumps read back.
ScriptRun run(const std::string& text) {
    testrun::RunOptions options;
    options.tag = "fight";
    return testrun::runScript(text, options);
}

ScriptRun runFile(const std::string& name) {
    std::ifstream in(kScenarios / name);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_FALSE(text.str().empty()) << name;
    return run(text.str());
}

} // namespace

TEST(FightScenario, TheFighterJumpsKicksInTheAirAndLands) {
    const ScriptRun r = runFile("fight_jump.scn");
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_EQ(r.dumps.size(), 3u) << r.out;
    const auto& rising = r.dumps[0]["fighter"];
    EXPECT_GT(rising["y"].get<float>(), 1.0f);
    EXPECT_FALSE(rising["grounded"].get<bool>());
    EXPECT_EQ(rising["state"], "JUMPING");
    // The rest of the fight seen from outside: the first crowd, and the street's music.
    const auto& enemies = r.dumps[0]["enemies"];
    ASSERT_FALSE(enemies.empty());
    EXPECT_EQ(enemies[0]["kind"], "thug");
    EXPECT_GT(enemies[0]["health"].get<int>(), 0);
    EXPECT_TRUE(enemies[0].contains("x") && enemies[0].contains("z") && enemies[0].contains("state"));
    EXPECT_EQ(r.dumps[0]["music"]["clip"], "district1_music"); // levels 1-4 share a track
    EXPECT_TRUE(r.dumps[0]["music"]["playing"].get<bool>());
    EXPECT_FALSE(r.dumps[0]["music"]["muted"].get<bool>());
    EXPECT_EQ(r.dumps[1]["fighter"]["state"], "JUMPKICK");
    const auto& landed = r.dumps[2]["fighter"];
    EXPECT_TRUE(landed["grounded"].get<bool>());
    EXPECT_LT(landed["y"].get<float>(), 0.05f);
    EXPECT_EQ(landed["state"], "IDLE");
}

TEST(FightScenario, ARevivedFighterWalksAwayUnharmed) {
    const ScriptRun r = runFile("fight_revive_walks_away.scn");
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_EQ(r.dumps.size(), 3u) << r.out;
    const auto& before = r.dumps[0]["fighter"];
    const auto& after = r.dumps[1]["fighter"];
    EXPECT_EQ(before["health"], before["maxhealth"]);
    // Screen right is world -X, into the first area: a second of walking carries it well away.
    EXPECT_GT(before["x"].get<float>() - after["x"].get<float>(), 1.5f);
    EXPECT_EQ(r.dumps[2]["fighter"]["health"], before["maxhealth"]);
}

TEST(FightScenario, BlowsNeverCarryTheFighterOrTheCrowdOutOfTheFight) {
    // Walked up to the first area's far edge, then beaten by the crowd from one side, blows that
    // slide the guard back and throw it down. The area runs from x -10 to 4: enemies keep half a
    // metre in, the fighter 2.1 m (room for an attacker beyond it); it starts at 2, just outside,
    // and may only come in.
    const ScriptRun r = run(R"(
scene 1
enemies off
hold Right
seconds 6
release Right
enemies on
repeat 24
seconds 0.5
dump
end
)");
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_EQ(r.dumps.size(), 24u);
    EXPECT_LT(r.dumps.back()["fighter"]["health"], r.dumps.back()["fighter"]["maxhealth"])
        << "no blow landed";
    float nearest = 0.0f;
    for (const auto& d : r.dumps) {
        const float x = d["fighter"]["x"].get<float>();
        nearest = std::min(nearest, x);
        EXPECT_GE(x, -7.9f - 0.01f);
        EXPECT_LE(x, 2.0f + 0.01f);
        for (const auto& e : d["enemies"]) {
            // The fighter walking up shoved one a little past the line: it comes no further out.
            EXPECT_GE(e["x"].get<float>(), -10.25f) << e;
            EXPECT_LE(e["x"].get<float>(), 4.0f) << e;
            EXPECT_LE(std::fabs(e["z"].get<float>()), 4.0f) << e;
        }
    }
    EXPECT_LT(nearest, -7.5f) << "the blows never met the fighter at the edge";
}

TEST(FightScenario, AfterTenSecondsTheCrowdStandsOnBothSidesOfAFighterThatTakesTheBlows) {
    // The fighter does not fight back, so every blow drives it; the crowd still comes round.
    for (const int level : {1, 5, 10}) {
        const ScriptRun r =
            run("store levelunlock 9\nscene " + std::to_string(level) + "\nseconds 10\ndump\n");
        ASSERT_EQ(r.status, 0) << r.out;
        ASSERT_EQ(r.dumps.size(), 1u);
        const float me = r.dumps[0]["fighter"]["x"].get<float>();
        int left = 0;
        int right = 0;
        for (const auto& e : r.dumps[0]["enemies"]) {
            left += e["x"].get<float>() > me ? 1 : 0;
            right += e["x"].get<float>() < me ? 1 : 0;
        }
        EXPECT_GE(left, 1) << "level " << level << ": " << r.dumps[0]["enemies"];
        EXPECT_GE(right, 1) << "level " << level << ": " << r.dumps[0]["enemies"];
        EXPECT_LT(r.dumps[0]["fighter"]["health"], r.dumps[0]["fighter"]["maxhealth"]) << level;
    }
}

TEST(FightScenario, AGuardHeldStillInTheTenthStreetIsBrokenAndTheFighterShowsAsDead) {
    const ScriptRun r = run(R"(
store levelunlock 9
scene 10
hold Defend
seconds 5
dump
until screen revivepanel 120
expect value timetext > 300
dump
)");
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_NE(r.dumps[0]["fighter"]["state"], "DEATH");
    const auto& down = r.dumps[1]["fighter"];
    EXPECT_EQ(down["health"], 0);
    EXPECT_EQ(down["state"], "DEATH");
}
