// The modes' rules on their own: the calendar and its weeks, the stars, the record, and survival's
// waves, tables and pay.
#include "engine/store.hpp"
#include "state/calendar.hpp"
#include "state/level_result.hpp"
#include "state/mode_keys.hpp"
#include "state/survival_rules.hpp"

#include <gtest/gtest.h>

namespace {

void commit(eng::Store& s, const StoreWrites& w) {
    s.write(w);
}

} // namespace

TEST(Calendar, ReadsOnlyRealDays) {
    struct Case {
        const char* text;
        bool ok;
    };
    const Case cases[] = {
        {"2027-01-02", true},  {"2024-02-29", true},  {"2023-02-29", false}, {"2100-02-29", false},
        {"2000-02-29", true},  {"2027-13-01", false}, {"2027-04-31", false}, {"2027-1-02", false},
        {"1969-12-31", false}, {"2027-01-0x", false}, {"", false},           {"2027-01-02 ", false},
    };
    for (const Case& c : cases) {
        const auto d = parseDate(c.text);
        EXPECT_EQ(d.has_value(), c.ok) << c.text;
        if (d) {
            EXPECT_EQ(formatDate(*d), c.text);
            EXPECT_EQ(dateFromNumber(dateNumber(*d)), d);
        }
    }
}

TEST(Calendar, IsoWeeksAroundTheTurnOfTheYear) {
    struct Case {
        const char* day;
        IsoWeek week;
    };
    const Case cases[] = {
        {"2027-01-02", {2026, 53}}, // a Saturday: 2026's last week
        {"2027-01-04", {2027, 1}},  // the Monday after
        {"2026-12-28", {2026, 53}}, {"2024-12-30", {2025, 1}},  {"2021-01-03", {2020, 53}},
        {"2021-01-04", {2021, 1}},  {"2027-06-15", {2027, 24}}, {"1970-01-01", {1970, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isoWeek(*parseDate(c.day)), c.week) << c.day;
    }
}

TEST(Stars, EachRuleAtItsEdge) {
    LevelFacts row;
    row.starTime = 60;
    row.starCombo = 5;
    struct Case {
        bool revived;
        int seconds;
        int combo;
        int bits;
    };
    const Case cases[] = {
        {false, 60, 0, 7}, // the time exactly at its limit counts
        {false, 61, 0, 3}, // a second over does not
        {false, 61, 5, 7}, // the combo exactly at its length counts
        {false, 61, 4, 3}, // one blow short does not
        {true, 10, 9, 5},  // a revive costs the second star, nothing else
        {true, 99, 1, 1},  // the clear alone
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stars::earned(row, c.revived, c.seconds, c.combo), c.bits)
            << c.revived << " " << c.seconds << " " << c.combo;
    }
    // A row with no measures of its own gives no third star.
    EXPECT_EQ(stars::earned(LevelFacts{}, false, 0, 100), stars::kClear | stars::kNoRevive);
}

TEST(Stars, OnceEarnedTheyStayAndNoteTheHardestDifficulty) {
    auto s = eng::Store::memory();
    StoreWrites w;
    stars::add(*s, 3, stars::kClear | stars::kChallenge, difficulty::Hard, w);
    commit(*s, w);
    w.clear();
    // A later, poorer clear on Easy takes nothing back and does not lower the difficulty noted.
    stars::add(*s, 3, stars::kClear | stars::kNoRevive, difficulty::Easy, w);
    commit(*s, w);
    EXPECT_EQ(stars::kept(*s, 3), 7);
    EXPECT_EQ(s->read(keys::levelStar(3, 0)), 3);
    EXPECT_EQ(s->read(keys::levelStar(3, 1)), 1);
    EXPECT_EQ(s->read(keys::levelStar(3, 2)), 3);
    EXPECT_EQ(stars::total(*s, 20), 3);
    EXPECT_EQ(stars::shown(stars::kClear | stars::kChallenge), "\u2605\u2606\u2605");
}

TEST(Record, ABossCountsOnceAndClearsCountByFighterAndDifficulty) {
    auto s = eng::Store::memory();
    for (int run = 0; run < 3; ++run) {
        RecordEntry e;
        e.seconds = 40;
        e.kills = 6;
        e.bestCombo = 3 + run;
        e.bosses = {5, 5};
        e.cleared = true;
        e.fighter = 2;
        e.difficulty = run == 2 ? difficulty::Hard : difficulty::Normal;
        StoreWrites w;
        record::add(*s, e, w);
        commit(*s, w);
    }
    EXPECT_EQ(s->read(keys::recordBosses), 1);
    EXPECT_EQ(s->read(keys::recordSeconds), 120);
    EXPECT_EQ(s->read(keys::recordKills), 18);
    EXPECT_EQ(s->read(keys::recordBestCombo), 5);
    EXPECT_EQ(s->read(keys::clearsWithFighter(2)), 3);
    EXPECT_EQ(s->read(keys::clearsAtDifficulty(1)), 2); // Normal
    EXPECT_EQ(s->read(keys::clearsAtDifficulty(2)), 1); // Hard
    EXPECT_EQ(s->read(keys::clearsAtDifficulty(0)), 0); // Easy
}

TEST(Survival, AWeeksSeedMakesTheSameWavesAndTheNextWeeksOthers) {
    SurvivalFacts rules;
    const std::int32_t week = survival::weeklySeed(isoWeek(*parseDate("2027-01-05")));
    const std::int32_t sameWeek = survival::weeklySeed(isoWeek(*parseDate("2027-01-10")));
    const std::int32_t nextWeek = survival::weeklySeed(isoWeek(*parseDate("2027-01-11")));
    EXPECT_EQ(week, 202701);
    EXPECT_EQ(week, sameWeek);
    EXPECT_NE(week, nextWeek);
    bool differs = false;
    for (int n = 1; n <= 12; ++n) {
        EXPECT_EQ(survival::wave(rules, week, n, 20).rolls, survival::wave(rules, sameWeek, n, 20).rolls);
        differs = differs ||
                  survival::wave(rules, week, n, 20).rolls != survival::wave(rules, nextWeek, n, 20).rolls;
    }
    EXPECT_TRUE(differs);
}

TEST(Survival, WavesGrowBringBossesAndMoveThroughTheDistricts) {
    SurvivalFacts rules;
    const auto w1 = survival::wave(rules, 7, 1, 20);
    const auto w5 = survival::wave(rules, 7, 5, 20);
    const auto w6 = survival::wave(rules, 7, 6, 20);
    EXPECT_EQ(w1.rolls.size(), 3u);
    EXPECT_FALSE(w1.boss);
    EXPECT_TRUE(w5.boss);
    EXPECT_EQ(w1.district, 1);
    EXPECT_EQ(w6.district, 2);
    EXPECT_EQ(w6.mix, 6);
    EXPECT_EQ(survival::wave(rules, 7, 30, 20).mix, 20);
    EXPECT_EQ(survival::wave(rules, 7, 101, 20).district, 1); // after the last district, the first again
    EXPECT_EQ(survival::wave(rules, 7, 400, 20).rolls.size(), static_cast<std::size_t>(rules.mostAtOnce));
}

TEST(Survival, PayFollowsTheRuleUpToTheCapAMinute) {
    SurvivalFacts rules;
    rules.cashPerKill = 6;
    rules.cashPerWave = 10;
    rules.cashCapPerMinute = 120;
    struct Case {
        survival::Score score;
        std::int32_t paid;
    };
    const Case cases[] = {
        {{10, 2, 60, 0}, 80},   // under the cap: the rule
        {{30, 5, 60, 0}, 120},  // over: one minute's cap
        {{20, 0, 60, 0}, 120},  // exactly at the cap
        {{21, 0, 60, 0}, 120},  // a kill past it pays nothing more
        {{100, 9, 90, 0}, 180}, // a minute and a half
        {{5, 1, 0, 0}, 0},      // no time played, no pay
    };
    for (const Case& c : cases) {
        EXPECT_EQ(survival::pay(rules, c.score), c.paid) << c.score.kills << " " << c.score.seconds;
    }
}

TEST(Survival, TheBestTenStaySortedAndCappedInTheStore) {
    auto s = eng::Store::memory();
    const std::int32_t scores[] = {500, 900, 100, 900, 700, 50, 1200, 300, 800, 650, 20, 1000, 400};
    for (std::size_t i = 0; i < std::size(scores); ++i) {
        std::vector<survival::Result> table = survival::board(*s, true);
        survival::place(table, {scores[i], 1, 20270102, static_cast<std::int32_t>(i)});
        StoreWrites w;
        survival::add(table, true, w);
        commit(*s, w);
    }
    const auto table = survival::board(*s, true);
    ASSERT_EQ(table.size(), 10u);
    const std::int32_t best[] = {1200, 1000, 900, 900, 800, 700, 650, 500, 400, 300};
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(table[i].score, best[i]) << i;
    }
    // Of two equal scores the earlier keeps the higher place.
    EXPECT_EQ(table[2].seed, 1);
    EXPECT_EQ(table[3].seed, 3);
    // The free runs' table is apart and empty.
    EXPECT_TRUE(survival::board(*s, false).empty());
    std::vector<survival::Result> full = table;
    EXPECT_EQ(survival::place(full, {299, 0, 20270102, 99}), -1);
}
