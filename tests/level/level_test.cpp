/*
 * Drives whole levels, a lone button and a row of stub menu scenes by stepping a world frame by
 * frame and reading what the player would see. The level tests load a real scene, change the play
 * manager's fields or the shared round state, run frames, then check labels, panels, time scale
 * and event counts. Waits are counted in frames, sixty to the second, so the exact counts matter.
 */
#include "brawler/enemy_ai.hpp"
#include "combat/fighter_controller.hpp"
#include "content/build_list.hpp"
#include "engine/object.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "level/delayed_button.hpp"
#include "level/level_play_manager.hpp"
#include "level/level_wave_system.hpp"
#include "level/menu_scene_keeper.hpp"
#include "services/analytics_events.hpp"
#include "services/analytics_log.hpp"
#include "services/run_services.hpp"
#include "state/level_round.hpp"

#include <functional>
#include <gtest/gtest.h>

namespace {
void frames(eng::World& w, int n) {
    for (int i = 0; i < n; ++i) {
        w.runFrame();
    }
}

struct Level {
    eng::World world;
    LevelPlay* gm = nullptr;
    explicit Level(int n) {
        // Services and build list go in before the scene loads, since loadScene takes its index
        // from that list. The manager is looked up after the first frame and not again, so gm
        // belongs to this scene load only.
        services::installRunServices(world); // as the game makes them at start-up
        world.setBuildList(content::buildList());
        world.loadScene(n);
        world.runFrame();
        gm = world.findOfType<LevelPlay>();
    }
    // Nothing is checked on the way: the name must exist and carry a Label, or the test crashes
    // instead of failing.
    std::string text(const char* name) { return world.findAnyByName(name)->get<eng::Label>()->text; }
};
} // namespace

TEST(LevelPlay, TheTimeTurnsRedAtTenAndStaysRedAndOpponentsMayGoNegative) {
    Level l(3);
    eng::Label* time = l.world.findAnyByName("timetext")->get<eng::Label>();
    const eng::Vec4 before = time->color;
    l.gm->levelTime = 11;
    frames(l.world, 1);
    EXPECT_EQ(time->color, before);
    l.gm->levelTime = 10;
    frames(l.world, 1);
    EXPECT_EQ(time->color, l.gm->timeOutColour);
    // Raising the time well above ten shows that the red is latched, not worked out afresh from
    // the time left.
    l.gm->levelTime = 90;
    frames(l.world, 1);
    EXPECT_EQ(time->color, l.gm->timeOutColour);
    // Level 3 counts nine opponents, so eleven kills give 9 - 11 = -2, shown without a clamp at
    // zero.
    l.world.service<LevelRound>().kills = 11;
    frames(l.world, 1);
    EXPECT_EQ(l.text("opponentremtext"), "-2");
    EXPECT_EQ(l.text("killedenemies"), "11");
}

TEST(LevelPlay, RestartWhileFrozenReloadsAtOnceAtFullSpeed) {
    Level l(2);
    l.world.setTimeScale(0.0f);
    // The scene is named "2" before and after, so only the load count can prove a reload.
    const auto loads = l.world.sceneLoads();
    l.gm->restartPressed();
    EXPECT_EQ(l.world.timeScale(), 1.0f);
    frames(l.world, 1);
    EXPECT_EQ(l.world.sceneLoads(), loads + 1);
    EXPECT_EQ(l.world.sceneName(), "2");
}

TEST(DelayedButton, AButtonShownAgainWaitsTwoSecondsFromTheSecondShowing) {
    eng::World w;
    eng::Object& b = w.create("button");
    auto& button = b.add<eng::Button>();
    b.add<DelayedButton>();
    frames(w, 1);
    EXPECT_FALSE(button.interactable);
    // Half of the first wait is used up here. Were it carried over, 60 + 119 frames would pass the
    // 120 needed and the button would already answer at the check below.
    frames(w, 60);
    b.setActive(false);
    frames(w, 1);
    b.setActive(true);
    frames(w, 119);
    EXPECT_FALSE(button.interactable);
    frames(w, 1);
    EXPECT_TRUE(button.interactable);
}

TEST(MenuSceneKeeper, LivesThroughTheMenusAndGoesInALevel) {
    eng::World w;
    std::vector<eng::SceneDef> list;
    for (int i = 0; i < 24; ++i) {
        list.push_back(
            {std::to_string(i), [](eng::World& world) { world.create("keeper").add<MenuSceneKeeper>(); }});
    }
    w.setBuildList(list);
    content::installTables(w, content::gameTablesHandle()); // the menus' build indices
    w.loadScene(21);
    frames(w, 2);
    eng::Object* first = w.findByName("keeper");
    ASSERT_NE(first, nullptr);
    w.loadScene(22);
    frames(w, 2);
    // The first keeper lives on; the copy the second menu brought is gone.
    std::vector<eng::Object*> keepers;
    for (eng::Object* o : w.objects()) {
        if (o->name() == "keeper") {
            keepers.push_back(o);
        }
    }
    ASSERT_EQ(keepers.size(), 1u);
    EXPECT_EQ(keepers[0], first);
    // Scene 5 makes a keeper of its own too, so both that one and the one carried from the menus
    // must be gone.
    w.loadScene(5);
    frames(w, 2);
    EXPECT_EQ(w.findAnyByName("keeper"), nullptr);
    EXPECT_EQ(MenuSceneKeeper::registered(), nullptr);
    w.loadScene(21);
    frames(w, 2);
    EXPECT_NE(w.findByName("keeper"), nullptr);
}

TEST(LevelPlay, PausingDoesNothingOnceTheLevelIsOver) {
    const std::pair<const char*, std::function<void(Level&)>> endings[] = {
        {"won", [](Level& l) { l.world.service<LevelRound>().over = true; }},
        {"timed out",
         [](Level& l) {
             l.gm->levelTime = 1;
             // The countdown takes sixty frames for its last second; the 61st leaves one to spare.
             l.gm->resumePressed(); // a fresh countdown with one second to go
             frames(l.world, 61);
             ASSERT_EQ(l.world.findAnyByName("timeoutext")->activeSelf(), true);
         }},
        {"fighter down", [](Level& l) { l.world.findOfType<PlayerCombat>()->isDead = true; }},
    };
    for (const auto& [name, end] : endings) {
        Level l(2);
        frames(l.world, 2);
        end(l);
        l.gm->pausePressed();
        // Two and a half seconds, so that a pause taking effect late would be caught too.
        frames(l.world, 150);
        EXPECT_FALSE(l.world.findAnyByName("gamepausepanel")->activeSelf()) << name;
        EXPECT_EQ(l.world.timeScale(), 1.0f) << name;
        EXPECT_EQ(Analytics::of(l.world).count(events::Gamepause_click), 0u) << name;
        l.world.service<LevelRound>().over = false;
    }
}
