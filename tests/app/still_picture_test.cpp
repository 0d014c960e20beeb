#include "app/banner.hpp"
#include "brawler/banner_board.hpp"
#include "content/districts.hpp"
#include "engine/draw_list.hpp"
#include "engine/world.hpp"
#include "game_seam.hpp"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using eng::PictureChange;

// A list with a street, a fighter on show and one fighting, an effect and some canvas.
eng::DrawList sample() {
    eng::DrawList l;
    l.realSeconds = 10.0;
    eng::DrawUnit show;
    show.onShow = true;
    show.bones[0][3] = eng::Vec4{0.0f, 1.0f, 0.0f, 1.0f};
    eng::DrawUnit fighting;
    fighting.feet = {2.0f, 0.0f, 0.0f};
    l.units = {show, fighting};
    l.props.push_back({});
    l.effects.push_back({eng::EffectKind::Glint, {1.0f, 0.0f, 0.0f}, 0.5f});
    l.write("Play", {{0, 0}, {100, 40}}, 24, {1, 1, 1, 1});
    return l;
}

TEST(StillPicture, OnlyWhatChangesThePictureCounts) {
    struct Case {
        const char* what;
        std::function<void(eng::DrawList&)> change;
        PictureChange expected;
    };
    const std::vector<Case> cases = {
        {"nothing", [](eng::DrawList&) {}, PictureChange::None},
        {"the real time, with nothing drawn from it", [](eng::DrawList& l) { l.realSeconds += 1.0; },
         PictureChange::None},
        {"the real time while rain falls",
         [](eng::DrawList& l) {
             l.scene.rain = 0.5f;
             l.realSeconds += 1.0;
         },
         PictureChange::Other},
        {"the pose of a fighter on show", [](eng::DrawList& l) { l.units[0].bones[3][3].y += 0.01f; },
         PictureChange::OnShowMotion},
        {"the clip time of a fighter on show", [](eng::DrawList& l) { l.units[0].clipTime += 0.1; },
         PictureChange::OnShowMotion},
        {"a fighter on show turned by the player", [](eng::DrawList& l) { l.units[0].showYaw += 0.1f; },
         PictureChange::Other},
        {"the pose of a fighter in the street", [](eng::DrawList& l) { l.units[1].bones[3][3].y += 0.01f; },
         PictureChange::Other},
        {"a unit's health bar", [](eng::DrawList& l) { l.units[1].health = 0.5f; }, PictureChange::Other},
        {"one unit more", [](eng::DrawList& l) { l.units.push_back({}); }, PictureChange::Other},
        {"the camera", [](eng::DrawList& l) { l.camera.eye.x += 0.01f; }, PictureChange::Other},
        {"an effect's age", [](eng::DrawList& l) { l.effects[0].age += 0.01f; }, PictureChange::Other},
        {"a prop", [](eng::DrawList& l) { l.props[0].glow.x = 1.0f; }, PictureChange::Other},
        {"a text", [](eng::DrawList& l) { l.ui[0].text = "Play!"; }, PictureChange::Other},
        {"the flash", [](eng::DrawList& l) { l.scene.flash = 0.2f; }, PictureChange::Other},
        {"the background", [](eng::DrawList& l) { l.background.x = 0.5f; }, PictureChange::Other},
        {"no flashes asked for", [](eng::DrawList& l) { l.reduceFlashing = true; }, PictureChange::Other},
    };
    const eng::DrawList shown = sample();
    for (const Case& c : cases) {
        eng::DrawList now = sample();
        c.change(now);
        EXPECT_EQ(eng::pictureChange(now, shown), c.expected) << c.what;
    }
    // An enemy in reach has a ring that breathes in real time.
    eng::DrawList inReach = sample();
    inReach.units[1].mark = eng::UnitMark::InReach;
    eng::DrawList later = inReach;
    later.realSeconds += 0.1;
    EXPECT_EQ(eng::pictureChange(later, inReach), PictureChange::Other);
    EXPECT_EQ(eng::pictureChange(inReach, inReach), PictureChange::None);
}

class StillScreens : public ::testing::Test, protected testseam::GameSeam {
protected:
    StillScreens() : GameSeam("still") {}
    // How the picture changes over `frames` frames.
    PictureChange over(int frames) {
        const eng::DrawList before = frame();
        run("frames " + std::to_string(frames) + "\n");
        return eng::pictureChange(frame(), before);
    }
    bool shows(const std::string& text) {
        const auto& ui = frame().ui;
        return std::any_of(ui.begin(), ui.end(), [&](const eng::UiItem& i) { return i.text == text; });
    }
};

TEST_F(StillScreens, APausedStreetHoldsStillWhileTheFightMoves) {
    run("scene 1\nseconds 3\n");
    EXPECT_EQ(over(1), PictureChange::Other) << "the fight moves";
    // Weapons lying in the street glint in real time: while paused, they hold their glint too.
    run("click gamepausebutton\nseconds 4.1\nexpect active gamepausepanel true\n");
    EXPECT_EQ(over(1), PictureChange::None);
    EXPECT_EQ(over(90), PictureChange::None);
    run("click ungamepausebutton\nseconds 1\n");
    EXPECT_EQ(over(1), PictureChange::Other) << "the fight moves again";
}

// What moves on the street in real time over the fight (the street's name as it starts, "GO"
// pulsing while the next wave waits, a banner of the game's own) shows no more once the pause
// panel is up, so the paused street holds still.
TEST_F(StillScreens, APausedStreetShowsNoCueOverItsPanel) {
    struct Case {
        const char* what;
        std::string before;
        std::function<void()> setUp;
        std::string cue;
    };
    const std::string name = content::streetName(1);
    const std::vector<Case> cases = {
        // The window's first picture of the street may come long after it began, after a short
        // frame: its name is not shown again then.
        {"the street's name, first drawn after the pause", "scene 1\nseconds 0.5\n", {}, name},
        // Street 2 has two waves.
        {"GO while the next wave waits", "scene 2\nseconds 1\ndefeat wave\nseconds 1\n",
         [this] { EXPECT_TRUE(shows(app::kGoCue)) << "GO before the pause"; }, app::kGoCue},
        {"a banner of the game's own", "scene 1\nseconds 1\n",
         [this] {
             eng::World& w = game_->world();
             // It would fade out while the world stands paused.
             w.service<BannerBoard>().post("Big Olaf", "The docks", w.clock().realSeconds(), 5.0f);
             EXPECT_TRUE(shows("Big Olaf")) << "the banner before the pause";
         },
         "Big Olaf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        launch();
        run(c.before);
        if (c.setUp) {
            c.setUp();
        }
        run("click gamepausebutton\nseconds 4.1\nexpect active gamepausepanel true\nexpect timescale 0\n");
        game_->runFrame(1);
        EXPECT_FALSE(shows(c.cue));
        EXPECT_EQ(over(1), PictureChange::None);
        EXPECT_EQ(over(90), PictureChange::None);
    }
    // The street's name is shown for its first three seconds, whenever its first picture is drawn.
    launch();
    run("scene 1\nseconds 1\n");
    EXPECT_TRUE(shows(name));
    run("seconds 2.5\n");
    EXPECT_FALSE(shows(name));
    launch();
    run("scene 1\nseconds 3.5\n");
    game_->runFrame(1);
    EXPECT_FALSE(shows(name)) << "first drawn after a short frame";
}

TEST_F(StillScreens, TheMainMenuMovesOnlyByItsFighterOnShow) {
    run("scene MainMenu\nseconds 2\nexpect scene MainMenu\n");
    EXPECT_EQ(over(1), PictureChange::OnShowMotion);
    EXPECT_EQ(over(30), PictureChange::OnShowMotion);
}

} // namespace
