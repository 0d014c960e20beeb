// The end of a won street as a player sees it: a second of fighting, two seconds of fade, then
// the level-complete screen without the fighter, and the cash only then.
#include "brawler/enemy_ai.hpp"
#include "brawler/enemy_roster.hpp"
#include "brawler/screen_manager.hpp"
#include "brawler/wave_mechanics.hpp"
#include "content/build_list.hpp"
#include "engine/object.hpp"
#include "engine/store.hpp"
#include "engine/world.hpp"
#include "level/level_wave_system.hpp"
#include "state/level_round.hpp"

#include <gtest/gtest.h>

namespace {
struct Street {
    eng::World world;
    WaveMechanics* waves = nullptr;
    ScreenManager* screens = nullptr;

    explicit Street(int level) {
        world.setBuildList(content::buildList());
        world.loadScene(level);
        world.runFrame();
        waves = world.findOfType<WaveMechanics>();
        screens = world.findOfType<ScreenManager>();
        world.service<EnemyManager>().DisableAllEnemyAI();
    }

    // Every enemy of every wave dies through its own death step, wave after wave, until the
    // level is over; false if that does not happen within a minute.
    bool clear() {
        for (int frame = 0; frame < 3600; ++frame) {
            if (world.service<LevelRound>().over) {
                return true;
            }
            const int w = waves->currentWave;
            if (w >= 0 && w < static_cast<int>(waves->EnemyWaves.size())) {
                if (!waves->waveStarted(w)) {
                    waves->StartWave(w);
                }
                for (const eng::ObjectRef& r : waves->EnemyWaves[static_cast<std::size_t>(w)].EnemyList) {
                    eng::Object* o = r.get();
                    auto* ai = o ? o->get<EnemyAI>() : nullptr;
                    if (ai && !ai->dead()) {
                        o->setActive(true);
                        ai->Death();
                    }
                }
            }
            world.runFrame();
        }
        return false;
    }
};
} // namespace

TEST(LevelComplete, TheScreenComesThreeSecondsAfterTheLastWaveWithTheCashAndWithoutTheFighter) {
    Street st(2);
    st.world.store().write("score", 40);
    ASSERT_TRUE(st.clear());
    int frames = 0;
    while (!st.screens->showing("LevelComplete") && frames < 600) {
        // Until the screen shows, the fighter stands and nothing is paid or unlocked.
        ASSERT_NE(st.world.findByTag("Player"), nullptr) << frames;
        ASSERT_EQ(st.world.store().read("score"), 40) << frames;
        ASSERT_EQ(st.world.store().read("levelunlock"), 0) << frames;
        st.world.runFrame();
        ++frames;
    }
    EXPECT_NEAR(frames, 180, 1); // 1 s, then a 2 s fade
    EXPECT_EQ(st.world.findByTag("Player"), nullptr);
    EXPECT_EQ(st.world.store().read("score"), 140);
    EXPECT_EQ(st.world.store().read("levelunlock"), 2);
}

TEST(LevelComplete, LeavingDuringTheFadePaysNothing) {
    Street st(4);
    ASSERT_TRUE(st.clear());
    for (int i = 0; i < 150; ++i) {
        st.world.runFrame();
    }
    st.world.loadScene("MainMenu");
    for (int i = 0; i < 300; ++i) {
        st.world.runFrame();
    }
    EXPECT_EQ(st.world.sceneName(), "MainMenu");
    EXPECT_EQ(st.world.store().read("score"), 0);
    EXPECT_EQ(st.world.store().read("levelunlock"), 0);
}
