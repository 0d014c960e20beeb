#include "app/game.hpp"
#include "app/game_port.hpp"
#include "app/scenario.hpp"
#include "content/clips.hpp"
#include "content/looks.hpp"
#include "engine/draw_list.hpp"
#include "engine/input.hpp"
#include "engine/world.hpp"
#include "game_seam.hpp"
#include "services/ad_services.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>

namespace {

class Seam : public ::testing::Test, protected testseam::GameSeam {
protected:
    Seam() : GameSeam("seam") {}
    bool shows(const std::string& text) {
        const auto& ui = frame().ui;
        return std::any_of(ui.begin(), ui.end(), [&](const eng::UiItem& i) {
            return i.shape == eng::UiShape::Text && i.text == text;
        });
    }
};

TEST_F(Seam, ALevelFrameListsItsPeoplePropsAndHud) {
    run("scene 4\nframes 30\n");
    const eng::DrawList& f = frame();
    const auto fighters = std::count_if(f.units.begin(), f.units.end(), [](const eng::DrawUnit& u) {
        return u.body == eng::BodyKind::Fighter;
    });
    const auto enemies = std::count_if(f.units.begin(), f.units.end(),
                                       [](const eng::DrawUnit& u) { return u.body == eng::BodyKind::Enemy; });
    EXPECT_EQ(fighters, 1);
    EXPECT_GT(enemies, 0);
    for (const eng::DrawUnit& u : f.units) {
        EXPECT_FALSE(u.onShow);
        EXPECT_TRUE(u.facing == 1.0f || u.facing == -1.0f);
        EXPECT_EQ(u.level, 4);
    }
    EXPECT_TRUE(std::any_of(f.props.begin(), f.props.end(),
                            [](const eng::DrawProp& p) { return p.kind == eng::PropKind::Crate; }));
    EXPECT_TRUE(std::any_of(f.props.begin(), f.props.end(), [](const eng::DrawProp& p) {
        return p.kind == eng::PropKind::Weapon && p.heldBy < 0;
    }));
    EXPECT_TRUE(shows("Opponents"));
    // The level camera, not the menus' front view.
    EXPECT_NE(f.camera.eye, (eng::Vec3{0.0f, 1.1f, 5.6f}));
}

TEST_F(Seam, TouchControlsShowAfterTheFirstTouchAndHideOnKeysOrPad) {
    run("scene 2\nframes 10\n");
    auto touchCount = [&] {
        const auto& ui = frame().ui;
        return std::count_if(ui.begin(), ui.end(), [](const eng::UiItem& i) {
            return i.shape == eng::UiShape::Text &&
                   (i.text == "Punch" || i.text == "Kick" || i.text == "Jump");
        });
    };
    EXPECT_EQ(touchCount(), 0);
    // A click of the mouse (touch 0), as on Resume or Restart, does not bring them.
    port_->touchBegan(0, {640.0f, 400.0f});
    port_->touchEnded(0, {640.0f, 400.0f});
    EXPECT_EQ(touchCount(), 0);
    port_->touchBegan(1, {640.0f, 400.0f});
    port_->touchEnded(1, {640.0f, 400.0f});
    EXPECT_EQ(touchCount(), 3);
    for (eng::KeyCode k : {eng::KeyCode::Left, eng::KeyCode::PadX}) {
        port_->touchBegan(1, {640.0f, 400.0f});
        port_->touchEnded(1, {640.0f, 400.0f});
        port_->keyPressed(k);
        EXPECT_EQ(touchCount(), 0);
    }
}

TEST_F(Seam, EscapeOrPadBOnThePausePanelResumesOnceResumeIsUsable) {
    int pauses = 0;
    for (eng::KeyCode back : {eng::KeyCode::Escape, eng::KeyCode::PadB}) {
        run("scene 3\nenemies off\nframes 5\n");
        port_->keyPressed(back == eng::KeyCode::PadB ? eng::KeyCode::PadStart : eng::KeyCode::Escape);
        run("frames 1\nexpect event 00400_Gamepause_click " + std::to_string(++pauses) +
            "\nseconds 2.2\nexpect active gamepausepanel true\nexpect interactable resumebutton false\n");
        // Not yet: the panel's buttons wait before they may be pressed.
        port_->keyPressed(back);
        run("frames 2\nexpect active gamepausepanel true\nseconds 2\nexpect interactable resumebutton "
            "true\n");
        port_->keyPressed(back);
        run("frames 2\nexpect active gamepausepanel false\nexpect timescale 1\n");
    }
}

TEST_F(Seam, ThePauseFromLostFocusShowsItsPanelAndAdsAndStaysUpWhenTheFocusComesBack) {
    run("scene 3\nenemies off\nseconds 1\nframes 1\n");
    port_->focusLost();
    // Away from the window: the street pauses as its button would, panel, banner and all.
    run("frames 1\nexpect event 00400_Gamepause_click 1\nseconds 2.2\nexpect active gamepausepanel true\n"
        "expect active HUD true\nexpect banner side true\nseconds 6\nexpect text timetext 198\n");
    port_->focusGained();
    run("seconds 2.2\nexpect active gamepausepanel true\nexpect interactable resumebutton true\n"
        "expect event 00400_Gamepause_click 1\n");
}

TEST_F(Seam, TheTestAdIsCanvasThatTakesEveryTouchUntilItMayClose) {
    run("ad general ready\nscene 1\nenemies off\ndefeat all\nuntil screen LevelComplete 10\n"
        "expect adshowing general\n");
    EXPECT_TRUE(shows("Test ad"));
    EXPECT_FALSE(shows("Close"));
    const eng::Rect close = port_->builder().adOverlay().closeRect();
    // Before it may close, a touch on the close corner ends nothing and reaches nothing behind.
    port_->touchBegan(0, close.center());
    port_->touchEnded(0, close.center());
    EXPECT_TRUE(game_->world().input().touches().empty());
    run("frames 1\nexpect adshowing general\nseconds 5.1\n");
    EXPECT_TRUE(shows("Close"));
    port_->touchBegan(0, {100.0f, 600.0f});
    run("frames 1\nexpect adshowing general\n");
    port_->touchBegan(0, close.center());
    run("frames 1\nexpect adshowing none\n");
    EXPECT_FALSE(shows("Test ad"));
}

} // namespace

namespace {

// Every blow reaches furthest from the body on the frame its hit event fires, and is drawn from
// the clip the animator plays.
TEST(Clips, EachBlowLandsOnItsHitFrame) {
    // The striking end, and the way the blow goes (forward, up for the uppercut, down at a foe on
    // the ground).
    struct Case {
        const char* clip;
        eng::Bone striker;
        eng::Vec3 way;
    };
    const eng::Vec3 fwd{1, 0, 0};
    const Case cases[] = {
        {"Punch1", eng::Bone::HandL, fwd},
        {"Punch2", eng::Bone::HandR, fwd},
        {"Punch3", eng::Bone::HandR, {0.3f, 1, 0}},
        {"Kick1", eng::Bone::FootL, fwd},
        {"Kick2", eng::Bone::FootR, fwd},
        {"JumpKick", eng::Bone::FootL, fwd},
        {"GroundPunch", eng::Bone::HandR, {1, -1, 0}},
        {"RunningPunch", eng::Bone::HandR, fwd},
        {"RunningKick", eng::Bone::FootL, fwd},
        {"Swing", eng::Bone::HandR, fwd},
        {"EnemyPunch", eng::Bone::HandR, fwd},
        {"EnemyKick", eng::Bone::FootL, fwd},
    };
    const eng::BodyLook look = content::fighterLook(0);
    const eng::BodyFrame frame = eng::bodyFrame(look);
    const float duration = 0.5f;
    const float impact = 0.2f;
    auto reachAt = [&](const Case& c, float t) {
        eng::BoneMatrices m;
        content::poseBody(content::clipPose(c.clip, t, duration, impact, false, look), frame, eng::Mat4{1.0f},
                          m);
        // How far the striking end is from the hips, the blow's way.
        const eng::Vec3 d =
            eng::Vec3(m[eng::boneIndex(c.striker)][3]) - eng::Vec3(m[eng::boneIndex(eng::Bone::Hips)][3]);
        return glm::dot(d, glm::normalize(c.way));
    };
    for (const Case& c : cases) {
        const float atImpact = reachAt(c, impact);
        for (float t = 0.0f; t <= duration; t += 1.0f / 60.0f) {
            EXPECT_LE(reachAt(c, t), atImpact + 0.015f) << c.clip << " at " << t;
        }
        EXPECT_GT(atImpact - reachAt(c, 0.0f), 0.15f) << c.clip << " barely moves";
    }
}

TEST_F(Seam, APunchDrawnOnItsHitFrameIsAtFullReach) {
    run("scene 2\nenemies off\nframes 10\ntap Punch\nframes 1\n");
    const eng::DrawList& f = frame();
    const auto it = std::find_if(f.units.begin(), f.units.end(),
                                 [](const eng::DrawUnit& u) { return u.body == eng::BodyKind::Fighter; });
    ASSERT_NE(it, f.units.end());
    EXPECT_EQ(it->clip, "Punch1");
    EXPECT_GT(it->clipImpact, 0.0f);
    // The bones are those of the clip at the time the animator is at, placed at the unit's feet.
    const eng::Vec3 hips{it->bones[eng::boneIndex(eng::Bone::Hips)][3]};
    EXPECT_NEAR(hips.x, it->feet.x, 0.3f);
    EXPECT_GT(hips.y, it->feet.y + 0.5f);
}

} // namespace

TEST_F(Seam, AMessageNeverCoversTheButtonItIsAbout) {
    // A short purse is told beside Buy, not over it, so the player can read it and still press.
    run("store score 0\nscene CharacterSelection\nframes 2\nclick nextcharacter\nframes 1\nclick "
        "buybut\nframes 1\n");
    const eng::DrawList& f = frame();
    const auto message = std::find_if(f.ui.begin(), f.ui.end(), [](const eng::UiItem& i) {
        return i.shape == eng::UiShape::Text && i.text.rfind("You need $400 more", 0) == 0;
    });
    ASSERT_NE(message, f.ui.end());
    const eng::Button* buy = game_->world().ui().findButton("buybut", std::nullopt);
    ASSERT_NE(buy, nullptr);
    EXPECT_FALSE(message->rect.overlaps(buy->object().get<eng::Widget>()->rect()));
    for (const eng::Button* b : game_->world().ui().reachableButtons()) {
        EXPECT_FALSE(message->rect.overlaps(b->object().get<eng::Widget>()->rect())) << b->object().name();
    }
}

TEST_F(Seam, KeysStruckInAFightDoNotAnswerThePanelThatEndsIt) {
    // Knocked out mid-combo: the jump and the arrows still pressed choose nothing on the offer,
    // through its wait before its buttons come alive and for a moment after.
    run("ad rewarded ready\nscene 2\nenemies off\nseconds 1\n");
    frame();
    run("damage player 1000\nuntil screen revivepanel 10\n");
    for (int i = 0; i < 150; ++i) {
        frame();
        port_->keyPressed(i % 2 ? eng::KeyCode::Space : eng::KeyCode::Right);
        run("frames 1\n");
    }
    run("expect interactable nobutton true\n");
    // The focus waits on the choice that keeps playing, where no arrow struck in the fight moved it.
    ASSERT_NE(game_->world().ui().focused(), nullptr);
    EXPECT_EQ(game_->world().ui().focused()->object().name(), "yesbutton");
    run("frames 2\nexpect screen revivepanel\nexpect noevent 00425_Level2_failed_health\n");
    // ...and a moment later the keys work it as on any menu.
    run("seconds 1\n");
    frame();
    port_->keyPressed(eng::KeyCode::Down);
    ASSERT_NE(game_->world().ui().focused(), nullptr);
    EXPECT_EQ(game_->world().ui().focused()->object().name(), "yesbutton");
}

TEST_F(Seam, APausePanelTheKeysAskedForTakesKeysAtOnce) {
    run("scene 3\nenemies off\nframes 5\n");
    frame();
    port_->keyPressed(eng::KeyCode::Escape);
    for (int i = 0; i < 135; ++i) {
        run("frames 1\n");
        frame();
    }
    run("expect active gamepausepanel true\n");
    port_->keyPressed(eng::KeyCode::Down);
    EXPECT_NE(game_->world().ui().focused(), nullptr);
}

TEST_F(Seam, LargeHudTextGrowsWithinItsPlacesAndKeepsItsFace) {
    const auto hudText = [&] {
        run("scene 6\nseconds 1\n");
        std::map<std::string, eng::UiItem> items;
        for (const eng::UiItem& i : frame().ui) {
            if (i.shape == eng::UiShape::Text) {
                items.emplace(i.text, i);
            }
        }
        return items;
    };
    const auto normal = hudText();
    run("scene MainMenu\nclick seetingsbutton\nframes 2\nclick openmoresettings\nframes 2\nclick "
        "togglehudtext\nframes 2\n");
    const auto large = hudText();
    ASSERT_TRUE(normal.contains("Opponents") && large.contains("Opponents") && large.contains("Defeated"));
    EXPECT_GT(large.at("Opponents").size, normal.at("Opponents").size);
    for (const auto& [text, item] : large) {
        SCOPED_TRACE(text);
        // Below the titles' size, so the clock keeps the HUD's face, and no taller than its place.
        EXPECT_LT(item.size, 48.0f);
        EXPECT_LE(item.size, item.rect.size().y + 0.01f);
        ASSERT_TRUE(normal.contains(text));
        EXPECT_GE(item.size, normal.at(text).size);
    }
    // The two counts' names, side by side, keep a gap at the widest a bold letter runs.
    const auto extent = [](const eng::UiItem& i) {
        const float half = 0.35f * i.size * static_cast<float>(i.text.size());
        return std::pair{i.rect.center().x - half, i.rect.center().x + half};
    };
    EXPECT_LT(extent(large.at("Opponents")).second, extent(large.at("Defeated")).first);
}
