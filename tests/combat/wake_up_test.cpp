// Up from a knockdown, fighter or enemy, a moment in which no blow lands: no one is floored again
// as they stand.
#include "brawler/enemy_ai.hpp"
#include "brawler/enemy_roster.hpp"
#include "brawler/health_system.hpp"
#include "content/units.hpp"
#include "fixture.hpp"

#include <gtest/gtest.h>

namespace {

// Runs frames until `done` holds (at most `most` of them); whether it came to hold.
template <typename Done>
bool until(Arena& a, Done done, int most = 600) {
    for (int i = 0; i < most && !done(); ++i) {
        a.frames(1);
    }
    return done();
}

// The blows that would floor each of them at once, landed at set moments after standing up.
struct Moment {
    const char* when;
    int framesAfterUp;
    bool lands;
};
const Moment kMoments[]{
    {"just up", 1, false}, {"before the half second ends", 24, false}, {"after it", 36, true}};

TEST(WakeUp, AFighterUpFromAKnockdownTakesNoBlowForHalfASecond) {
    for (const Moment& m : kMoments) {
        SCOPED_TRACE(m.when);
        Arena a;
        eng::Object& enemy = a.world.create("attacker");
        enemy.setPosition({-2, 0, 0});
        a.pc->Hit(a.blow(2, &enemy, true));
        ASSERT_EQ(a.state(), UNITSTATE::KNOCKDOWN);
        ASSERT_TRUE(until(a, [&] { return a.state() == UNITSTATE::STANDUP; }));
        ASSERT_TRUE(until(a, [&] { return a.state() == UNITSTATE::IDLE; }));
        a.frames(m.framesAfterUp);
        const int hp = a.fighter->get<HealthSystem>()->CurrentHp;
        a.pc->Hit(a.blow(2, &enemy, true));
        EXPECT_EQ(a.fighter->get<HealthSystem>()->CurrentHp, m.lands ? hp - 2 : hp);
        EXPECT_EQ(a.state(), m.lands ? UNITSTATE::KNOCKDOWN : UNITSTATE::IDLE);
    }
}

TEST(WakeUp, AnEnemyUpFromAKnockdownTakesNoBlowForHalfASecond) {
    for (const Moment& m : kMoments) {
        SCOPED_TRACE(m.when);
        Arena a;
        a.world.service<EnemyManager>().DisableAllEnemyAI();
        EnemyAI& e = *content::makeEnemy(a.world, 2, {-1.5f, 0, 0}).get<EnemyAI>();
        a.frames(2);
        e.Hit(a.blow(2, a.fighter, true));
        ASSERT_TRUE(until(a, [&] { return e.state() == UNITSTATE::STANDUP; }));
        ASSERT_TRUE(until(a, [&] { return e.state() == UNITSTATE::IDLE; }));
        a.frames(m.framesAfterUp);
        auto* h = e.object().get<HealthSystem>();
        const int hp = h->CurrentHp;
        e.Hit(a.blow(2, a.fighter, true));
        EXPECT_EQ(h->CurrentHp, m.lands ? hp - 2 : hp);
        EXPECT_EQ(e.state(), m.lands ? UNITSTATE::KNOCKDOWN : UNITSTATE::IDLE);
    }
}

} // namespace
