// The modes as a player meets them: the weekly run's crowds over a week, the best results across a
// relaunch, and the difficulties against the tables.
#include "app/options.hpp"
#include "app/replay.hpp"
#include "brawler/enemy_ai.hpp"
#include "brawler/health_system.hpp"
#include "combat/fighter_controller.hpp"
#include "content/districts.hpp"
#include "content/game_tables.hpp"
#include "content/units.hpp"
#include "engine/audio.hpp"
#include "engine/object.hpp"
#include "game_seam.hpp"
#include "level/survival_run.hpp"
#include "script_run.hpp"
#include "state/attempt_tally.hpp"
#include "state/survival_rules.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

class Modes : public ::testing::Test, protected testseam::GameSeam {
protected:
    Modes() : GameSeam("modes") {}

    // The kinds of the first `waves` crowds of the weekly run on `day`, as they come.
    std::vector<std::string> weeklyCrowds(const std::string& day, int waves) {
        run("date " + day + "\nstore surv_kind 1\nscene Survival\nenemies off\n");
        std::vector<std::string> kinds;
        for (int n = 0; n < waves; ++n) {
            const SurvivalRun* r = game_->world().findOfType<SurvivalRun>();
            EXPECT_NE(r, nullptr);
            if (!r) {
                break;
            }
            for (const eng::ObjectRef& e : r->crowd()) {
                const eng::Object* o = e.get();
                kinds.push_back(o && o->get<EnemyAI>() ? o->get<EnemyAI>()->kind.name : "?");
            }
            kinds.push_back("|");
            run("defeat wave\n");
        }
        return kinds;
    }
};

} // namespace

TEST_F(Modes, TheWeeklyRunMeetsTheSameCrowdsAllWeekAndOthersTheNext) {
    const auto tuesday = weeklyCrowds("2027-01-05", 8);
    const auto sunday = weeklyCrowds("2027-01-10", 8);
    const auto monday = weeklyCrowds("2027-01-11", 8);
    EXPECT_EQ(tuesday, sunday);
    EXPECT_NE(tuesday, monday);
    // A free run is seeded apart from the week.
    run("store surv_kind 2\nscene Survival\n");
    EXPECT_GE(game_->world().findOfType<SurvivalRun>()->seed(), 1000000);
}

TEST_F(Modes, TheBestTenStaySortedAndCappedAcrossARelaunch) {
    // Twelve free runs of one to twelve waves: each scores more than the one before.
    for (int waves = 1; waves <= 12; ++waves) {
        std::string t = "date 2027-01-05\nstore surv_kind 2\nscene Survival\nenemies off\n";
        for (int i = 0; i < waves; ++i) {
            t += "defeat wave\n";
        }
        t += "damage player 100000\nuntil screen revivepanel 5\nseconds 2.1\nclick nodntwantreawd\n"
             "until screen GameOver 6\n";
        run(t);
    }
    launch();
    const auto table = survival::board(game_->store(), false);
    ASSERT_EQ(table.size(), 10u);
    for (std::size_t i = 1; i < table.size(); ++i) {
        EXPECT_GT(table[i - 1].score, table[i].score) << i;
    }
    for (const survival::Result& r : table) {
        EXPECT_EQ(r.date, 20270105);
        EXPECT_GE(r.seed, 1000000);
    }
    EXPECT_TRUE(survival::board(game_->store(), true).empty());
    // The two shortest runs fell off the table; the table shows the rest, best first.
    run("scene MainMenu\nclick openresults\nexpect text resweekly0 \"1.  -\"\n");
    const std::string best =
        "1.  " + std::to_string(table[0].score) + "  Rook  2027-01-05  seed " + std::to_string(table[0].seed);
    run("expect text resfree0 \"" + best + "\"\n");
}

TEST(Difficulty, NormalIsTheTablesAndTheOthersScaleTheClockByTheirRows) {
    struct Case {
        int stored;
        int percent;
    };
    const Case cases[] = {{0, 100}, {1, 130}, {2, 80}};
    const content::Tables& tables = content::gameTables();
    for (const Case& c : cases) {
        for (int level = 1; level <= static_cast<int>(tables.levels.size()); ++level) {
            if (c.stored != 0 && level != 1 && level != 20) {
                continue; // Normal on every street; the others on the first and the last
            }
            SCOPED_TRACE("difficulty " + std::to_string(c.stored) + " level " + std::to_string(level));
            const LevelFacts& row = tables.levels[static_cast<std::size_t>(level - 1)].facts;
            const std::string n = std::to_string(level);
            const auto r = testrun::runScript(
                "store opt_difficulty " + std::to_string(c.stored) + "\nstore levelunlock 20\nscene " + n +
                "\nexpect text timetext " + std::to_string(row.time * c.percent / 100 - 1) +
                "\nexpect text opponentremtext " + std::to_string(row.enemies) +
                "\nenemies off\ndefeat all\nuntil screen LevelComplete 10\nexpect store score " +
                std::to_string(row.cash) + "\n");
            EXPECT_EQ(r.status, 0) << testrun::failures(r);
        }
    }
}

TEST(Difficulty, NormalLeavesEveryKindAsTheTablesMadeIt) {
    const content::Tables& tables = content::gameTables();
    ASSERT_EQ(tables.difficulties.size(), 3u);
    for (const content::EnemyKindRow& row : tables.enemyKinds) {
        EnemyKind normal = row.stats;
        content::applyDifficulty(normal, tables.difficulties[0]);
        EXPECT_EQ(normal.damage, row.stats.damage) << row.stats.name;
        EXPECT_EQ(normal.aggression, row.stats.aggression) << row.stats.name;
        EnemyKind easy = row.stats;
        content::applyDifficulty(easy, tables.difficulties[1]);
        EnemyKind hard = row.stats;
        content::applyDifficulty(hard, tables.difficulties[2]);
        EXPECT_GE(easy.damage, 1);
        EXPECT_LE(easy.damage, normal.damage);
        EXPECT_GT(hard.damage, normal.damage);
        EXPECT_LT(easy.aggression, normal.aggression + 1e-6f);
        EXPECT_GT(hard.aggression, normal.aggression - 1e-6f);
    }
    EXPECT_EQ(tables.difficulties[0].tokens, 2);
    EXPECT_EQ(tables.difficulties[0].clockPercent, 100);
}

TEST(Date, EntersByTheCommandLineAndTravelsInAReplaysHeader) {
    std::string why;
    const auto o = app::parseOptions({"--headless", "--date", "2027-01-05"}, why);
    ASSERT_TRUE(o) << why;
    EXPECT_EQ(o->date, parseDate("2027-01-05"));
    EXPECT_FALSE(app::parseOptions({"--date", "2027-02-30"}, why));
    EXPECT_EQ(why, "--date takes a day as YYYY-MM-DD (1970 to 9999), not '2027-02-30'");

    const auto file =
        std::filesystem::temp_directory_path() / ("kestrune-date-" + std::to_string(::getpid()));
    app::ReplayHeader header;
    header.date = "2027-01-05";
    app::Recorder rec;
    ASSERT_TRUE(rec.open(file.string(), header, why)) << why;
    rec.close();
    std::ifstream in(file);
    app::ReplayReader reader;
    ASSERT_TRUE(reader.parse(in, why)) << why;
    EXPECT_EQ(reader.header().date, "2027-01-05");
    // A header whose date is no day is refused, not guessed at.
    std::istringstream bad(R"({"replay":1,"date":"2027-13-01"})");
    app::ReplayReader refused;
    EXPECT_FALSE(refused.parse(bad, why));
    EXPECT_EQ(why, "line 1: field 'date' must be a day as YYYY-MM-DD");
    std::filesystem::remove(file);
}

// The third star's combo half, the survival score and the record take the fight's own chain, as
// its counter on the HUD counts it. Past the row's time, a short chain earns no third star and one
// of the row's length does.
TEST_F(Modes, TheThirdStarAndTheRecordTakeTheFightsOwnCombo) {
    const GameTables facts = content::gameTables().facts();
    const int needed = facts.level(1).starCombo;
    ASSERT_GE(needed, 2);
    for (const int chain : {1, needed}) {
        SCOPED_TRACE(chain);
        launch();
        run("store star_1_2 0\nscene 1\nenemies off\nseconds " + std::to_string(facts.level(1).starTime + 1) +
            "\n");
        eng::World& w = game_->world();
        // The nearest of the crowd, made too tough to fall, and the fighter close by, facing it.
        eng::Object* target = nullptr;
        for (EnemyAI* e : w.findAllOfType<EnemyAI>()) {
            if (!target || e->object().position().x > target->position().x) {
                target = &e->object();
            }
        }
        ASSERT_NE(target, nullptr);
        target->get<HealthSystem>()->MaxHp = 10000;
        target->get<HealthSystem>()->CurrentHp = 10000;
        PlayerCombat* pc = w.findOfType<PlayerCombat>();
        ASSERT_NE(pc, nullptr);
        pc->object().setPosition(target->position() + eng::Vec3{0.7f, 0.0f, 0.0f});
        run("frames 2\n");
        for (int press = 0; press < 12 && pc->bestCombo() < chain; ++press) {
            // After the blows have pushed it off, a step after it, as a player would.
            for (int step = 0; step < 30 && pc->object().position().x - target->position().x > 1.3f; ++step) {
                run("hold Right\nframes 1\nrelease Right\n");
            }
            run("tap Punch\nseconds 0.35\n");
        }
        const int best = pc->bestCombo();
        ASSERT_GE(best, chain);
        EXPECT_EQ(AttemptTally::of(w).bestCombo(), best);
        run("defeat all\nuntil screen LevelComplete 10\n");
        EXPECT_EQ(w.store().read("star_1_2"), best >= needed ? 2 : 0);
        EXPECT_EQ(w.store().read("rec_bestcombo"), best);
    }
}

// A survival run moves through the districts five waves each, and its street wears each one's look
// (sky, ground), name and music as its waves are fought there; the district's boss closes its
// fifth wave.
TEST_F(Modes, TheRunsStreetWearsTheLookOfEachDistrictInTurn) {
    run("date 2027-01-05\nstore surv_kind 1\nscene Survival\nenemies off\n");
    const auto sky = [this] {
        const eng::Vec3 c = frame().scene.skyTop;
        return std::vector<float>{c.x, c.y, c.z};
    };
    const auto lookOf = [](int d) {
        const eng::Vec3 c = content::district(d).skyTop;
        return std::vector<float>{c.x, c.y, c.z};
    };
    // The HUD names the district and its track plays (started again once, at the change).
    const auto heard = [this](int d) {
        SCOPED_TRACE(content::district(d).name);
        run("expect text survdistrict \"" + std::string(content::district(d).name) + "\"\n");
        const std::string track = content::districtTrack(content::district(d).firstLevel);
        const eng::Object* sounds = game_->world().findByTag("gamesounds");
        ASSERT_NE(sounds, nullptr);
        const auto* music = sounds->get<eng::AudioSource>();
        ASSERT_NE(music, nullptr);
        EXPECT_EQ(music->clip, track);
        EXPECT_TRUE(music->playing());
        const eng::RecordingAudio* played = game_->world().audio().recording();
        ASSERT_NE(played, nullptr);
        EXPECT_EQ(played->count(track), 1u);
    };
    ASSERT_GE(content::districtCount(), 2);
    EXPECT_EQ(sky(), lookOf(0));
    heard(0);
    run("repeat 4\ndefeat wave\nend\n");
    EXPECT_EQ(sky(), lookOf(0)); // wave 5, still the first district's
    const SurvivalRun* r = game_->world().findOfType<SurvivalRun>();
    ASSERT_NE(r, nullptr);
    ASSERT_FALSE(r->crowd().empty());
    const eng::Object* boss = r->crowd().front().get();
    ASSERT_NE(boss, nullptr);
    const content::Tables& t = content::gameTables();
    const int closing = t.bossOf(content::lastLevelOf(content::district(0)));
    ASSERT_GE(closing, 0);
    EXPECT_EQ(boss->get<EnemyAI>()->kind.name, t.enemyKinds[static_cast<std::size_t>(closing)].stats.name);
    run("defeat wave\n");
    EXPECT_EQ(r->district(), 2);
    EXPECT_EQ(sky(), lookOf(1));
    heard(1);
    run("repeat 4\ndefeat wave\nend\n");
    heard(1); // its fifth wave, the same track going on
}
