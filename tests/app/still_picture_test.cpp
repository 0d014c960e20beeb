#include "engine/draw_list.hpp"
#include "game_seam.hpp"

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

TEST_F(StillScreens, TheMainMenuMovesOnlyByItsFighterOnShow) {
    run("scene MainMenu\nseconds 2\nexpect scene MainMenu\n");
    EXPECT_EQ(over(1), PictureChange::OnShowMotion);
    EXPECT_EQ(over(30), PictureChange::OnShowMotion);
}

} // namespace
