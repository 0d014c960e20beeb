/*
 * Builds scenes from the content build list and reads what they hold: what each button is bound
 * to, how labels and buttons are named, and which objects the levels and menus must contain. Each
 * scene gets a fresh `Built` world, so no test or level sees another's leftovers. Nothing is
 * played: after its one frame the scene is only searched, by type, tag or name.
 */
#include "brawler/screen_manager.hpp"
#include "brawler/wave_mechanics.hpp"
#include "combat/fighter_spawn_point.hpp"
#include "content/build_list.hpp"
#include "content/level_scene.hpp"
#include "engine/methods.hpp"
#include "engine/object.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "level/level_play_manager.hpp"
#include "level/revive_offer.hpp"

#include <gtest/gtest.h>
#include <map>

namespace {
// Builds scene `name` in a world of its own, with the splash's run objects in place.
struct Built {
    eng::World world;
    explicit Built(const std::string& name) {
        world.setBuildList(content::buildList());
        // Splash comes first because some objects are made there and carried over, `adsmanager`
        // among them; a scene loaded alone would lack them. Asking for "Splash" itself loads it
        // twice.
        world.loadScene("Splash");
        world.runFrame();
        world.loadScene(name);
        world.runFrame();
    }
};

// Levels are only sampled here, to spare the two tests that walk all objects; the level test below
// builds all twenty.
const char* kScenes[] = {"Splash", "MainMenu", "CharacterSelection", "LevelSelection", "1", "5", "10",
                         "15",     "20"};
} // namespace

// A binding holds its operation as a name that is looked up in the target's method table, so a
// misspelt or renamed operation still compiles and shows up only in a check like this one.
TEST(Content, EveryButtonRunsAnOperationItsTargetHas) {
    for (const char* scene : kScenes) {
        Built b(scene);
        for (eng::Object* o : b.world.objects()) {
            auto* button = o->get<eng::Button>();
            if (!button) {
                continue;
            }
            EXPECT_FALSE(button->bindings.empty()) << scene << ": " << o->name() << " is bound to nothing";
            for (const eng::Binding& bind : button->bindings) {
                // A null target or table ends the whole test, since the lookup below goes through
                // both pointers. A missing operation is only recorded, and the remaining bindings
                // are still checked.
                eng::Component* target = bind.target.get();
                ASSERT_NE(target, nullptr) << scene << ": " << o->name();
                ASSERT_NE(target->methods(), nullptr) << scene << ": " << o->name();
                EXPECT_NE(target->methods()->find(bind.operation), nullptr)
                    << scene << ": " << o->name() << " runs " << bind.operation << ", which its target lacks";
            }
        }
    }
}

TEST(Content, UiObjectsHaveNamesOfTheirOwn) {
    for (const char* scene : kScenes) {
        Built b(scene);
        std::map<std::string, int> seen;
        for (eng::Object* o : b.world.objects()) {
            // Only widgets that also carry a label or a button are counted, so plain panels and
            // images may share names.
            if (o->get<eng::Widget>() && (o->get<eng::Label>() || o->get<eng::Button>())) {
                ++seen[o->name()];
            }
        }
        for (const auto& [name, count] : seen) {
            // Names beginning with "touch" may repeat within a scene.
            if (name.starts_with("touch")) {
                continue;
            }
            EXPECT_EQ(count, 1) << scene << ": " << count << " objects named " << name;
        }
    }
}

TEST(Content, EveryLevelHasItsScreensWavesAndFighter) {
    for (int level = 1; level <= 20; ++level) {
        Built b(std::to_string(level));
        eng::World& w = b.world;
        auto* sm = w.findOfType<ScreenManager>();
        ASSERT_NE(sm, nullptr) << level;
        ASSERT_NE(sm->fader(), nullptr) << level;
        // A screen counts as present only if its entry has both the name and an object set; a
        // named entry with an empty reference fails.
        for (const char* screen : {"HUD", "revivepanel", "GameOver", "LevelComplete"}) {
            EXPECT_TRUE(
                std::any_of(sm->UIMenus.begin(), sm->UIMenus.end(),
                            [&](const UI_Screen& s) { return s.UI_Name == screen && s.UI_Gameobject; }))
                << level << " " << screen;
        }
        auto* waves = w.findOfType<WaveMechanics>();
        ASSERT_NE(waves, nullptr);
        // How many enemies the waves hold is checked against the level's own number by the
        // street table test, through the HUD.
        for (const EnemyWave& wave : waves->EnemyWaves) {
            EXPECT_TRUE(wave.AreaCollider) << level;
            EXPECT_FALSE(wave.EnemyList.empty()) << level;
        }
        EXPECT_NE(w.findByTag("Player"), nullptr) << level;
        EXPECT_NE(w.findByTag("UI"), nullptr) << level;
        EXPECT_NE(w.findByTag("gamesounds"), nullptr) << level;
        EXPECT_NE(w.findByTag("MainCamera"), nullptr) << level;
        EXPECT_NE(w.findAnyByName("gamepausepanel"), nullptr) << level;
        auto* revive = w.findOfType<ReviveOffer>();
        ASSERT_NE(revive, nullptr);
        // The offer must sit outside the object tree of every listed screen, `revivepanel`
        // included.
        for (const UI_Screen& s : sm->UIMenus) {
            EXPECT_FALSE(revive->object().isDescendantOf(s.UI_Gameobject.get())) << level;
        }
        auto* gm = w.findOfType<LevelPlay>();
        ASSERT_NE(gm, nullptr);
        // The list holds pointers to the label references, so they must all be of one type; each
        // has to lead to an object.
        for (const auto* ref :
             {&gm->cashLabel, &gm->timeLabel, &gm->opponentsLabel, &gm->killsLabel, &gm->timeLeftLabel,
              &gm->completeCashLabel, &gm->completeKillsLabel, &gm->completeTimeLeftLabel,
              &gm->pauseCashLabel, &gm->pauseKillsLabel, &gm->pauseTimeLeftLabel, &gm->timeOutLabel}) {
            EXPECT_TRUE(ref->object() != nullptr) << level;
        }
        EXPECT_TRUE(gm->punchHint && gm->nextButton && gm->pausePanel && gm->fader) << level;
    }
}

TEST(Content, TheMenusHoldTheirRunObjectsAndMusic) {
    Built b("MainMenu");
    EXPECT_NE(b.world.findByName("music"), nullptr);
    EXPECT_NE(b.world.findByName("adsmanager"), nullptr); // carried over from the splash
    EXPECT_NE(b.world.findByName("clicksound"), nullptr);
    Built sel("LevelSelection");
    // These names are numbered from 0 to 19, whereas the level scenes are named 1 to 20.
    for (int i = 0; i < 20; ++i) {
        EXPECT_NE(sel.world.findAnyByName("unlokbut" + std::to_string(i)), nullptr) << i;
        EXPECT_NE(sel.world.findAnyByName("butonchildiamge" + std::to_string(i)), nullptr) << i;
        EXPECT_NE(sel.world.findAnyByName("butonorigsp" + std::to_string(i)), nullptr) << i;
    }
}
