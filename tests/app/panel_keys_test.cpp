// The panels that end a fight against the keys that fought it: what presses them, where their
// focus starts, and the focus frame when its button turns unusable or the screen fades.
#include "app/game.hpp"
#include "app/game_port.hpp"
#include "engine/draw_list.hpp"
#include "engine/input.hpp"
#include "engine/object.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "game_seam.hpp"
#include "state/keys.hpp"
#include "state/player_settings.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using K = eng::KeyCode;

class PanelKeys : public ::testing::Test, protected testseam::GameSeam {
protected:
    PanelKeys() : GameSeam("panelkeys") {}

    // Runs `seconds` of frames as a window does, drawing each one.
    void drawn(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) {
            run("frames 1\n");
            frame();
        }
    }
    std::string focusName() {
        const eng::Button* b = game_->world().ui().focused();
        return b && game_->world().ui().focusShown() ? b->object().name() : "";
    }
    // Every key and pad button bound to the fight, as the settings hold them, struck once each
    // in the frame about to run.
    void strikeFightKeys() {
        const PlayerSettings& settings = game_->world().service<PlayerSettings>();
        for (const BindableAction& a : bindableActions()) {
            if (a.action == actions::Pause) {
                continue; // the key that asks for the pause panel, not a blow
            }
            port_->keyPressed(settings.key(a.action));
            if (settings.pad(a.action) != K::PadA) { // A presses once the buttons are alive
                port_->keyPressed(settings.pad(a.action));
            }
        }
    }
};

struct SelfRaised {
    const char* why;
    const char* setup;   // a level on screen, then what brings its panel up
    const char* screen;  // the panel that comes up by itself
    const char* first;   // where the keys' focus starts: the choice that keeps playing
    const char* decided; // an event or store line that a press on any of its buttons leaves
};

const std::vector<SelfRaised> kPanels{
    {"knocked out", "ad rewarded ready\nscene 2\nenemies off\nseconds 1\ndamage player 1000\n", "revivepanel",
     "yesbutton", "expect noevent 00425_Level2_failed_health\nexpect adshowing none\n"},
    {"street cleared", "scene 2\nseconds 1\ndefeat all\n", "LevelComplete", "nextbutton",
     "expect scene 2\nexpect adshowing none\nexpect store doublerew 0\n"},
    {"time up", "scene 1\nenemies off\nseconds 129.5\n", "GameOver", "overrestartbutton", "expect scene 1\n"},
};

TEST_F(PanelKeys, FightKeysStruckOnASelfRaisedPanelPressNothingAndItsFocusStartsOnPlaying) {
    for (const SelfRaised& p : kPanels) {
        SCOPED_TRACE(p.why);
        for (const bool mashing : {true, false}) {
            SCOPED_TRACE(mashing ? "fight keys struck" : "nothing struck");
            launch(); // a player who has not touched a key yet
            run(p.setup);
            frame(); // a window draws every frame: the fight is seen on screen
            // The fight's keys, struck every other frame from the fight through the panel's
            // coming and a moment past its buttons coming alive: they choose nothing.
            int alive = 0;
            for (int i = 0; mashing && i < 60 * 15 && alive < 20; ++i) {
                frame();
                if (i % 2 == 0) {
                    strikeFightKeys();
                }
                run("frames 1\n");
                const eng::Object* first = game_->world().findByName(p.first);
                const eng::Button* b = first ? first->get<eng::Button>() : nullptr;
                alive += b && b->pressable() ? 1 : 0;
            }
            run(std::string("until screen ") + p.screen + " 140\n");
            drawn(mashing ? 0.0 : 3.0);
            run(std::string("expect screen ") + p.screen + "\n" + p.decided);
            // Its buttons are alive: a player on keys sees the focus on the choice that keeps
            // playing, a player who has pressed nothing sees it there at the first key.
            if (!mashing) {
                EXPECT_EQ(focusName(), "");
                port_->keyPressed(K::Down);
            }
            EXPECT_EQ(focusName(), p.first);
        }
    }
}

TEST_F(PanelKeys, OnlyEnterOrThePadsAAfterTheDelayPressesTheFocusedChoice) {
    for (const K press : {K::Return, K::PadA}) {
        run("ad rewarded ready\nscene 2\nenemies off\nseconds 1\n");
        frame();
        run("damage player 1000\nuntil screen revivepanel 10\n");
        frame();
        // Within the panel's delay its buttons cannot be pressed: not by the pad's A either.
        port_->keyPressed(press);
        port_->keyPressed(press);
        run("frames 2\nexpect adshowing none\nexpect interactable yesbutton false\n");
        drawn(2.2);
        port_->keyPressed(K::Space);
        run("frames 2\nexpect adshowing none\n");
        EXPECT_EQ(focusName(), "yesbutton");
        port_->keyPressed(press);
        run("frames 1\nexpect adshowing rewarded\nadresult closed\nframes 1\n");
    }
}

TEST_F(PanelKeys, EnterCannotBeBoundToAFightAndAStoredOneGivesWayToTheDefault) {
    PlayerSettings& settings = game_->world().service<PlayerSettings>();
    const auto punch = *bindableIndex("Punch");
    const PlayerSettings::BindResult r = settings.bind(punch, false, K::Return);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("Enter"), std::string::npos) << r.message;
    EXPECT_EQ(settings.key("Punch"), K::J);
    // A store written by hand (or by an older game) with Enter on a fight action.
    run("store opt_key_Punch 40\n");
    launch();
    EXPECT_EQ(game_->world().service<PlayerSettings>().key("Punch"), K::J);
}

TEST_F(PanelKeys, TheFocusMovesToTheNearestUsableButtonWhenItsOwnTurnsDisabled) {
    run("ad rewarded ready\nscene 2\nseconds 1\n");
    frame();
    port_->keyPressed(K::J);
    run("defeat all\nuntil screen LevelComplete 10\n");
    drawn(3.0);
    port_->keyPressed(K::Up);
    ASSERT_EQ(focusName(), "doublebutton");
    // The double reward is spent once its ad is on screen: the focus goes on to the button
    // nearest it, never off the screen.
    port_->keyPressed(K::Return);
    run("frames 1\nexpect adshowing rewarded\nadresult closed\nframes 2\nexpect interactable doublebutton "
        "false\n");
    frame();
    EXPECT_EQ(focusName(), "completerestartbutton");
}

TEST_F(PanelKeys, AFadeCoversTheFocusFrameAsItCoversItsButton) {
    run("ad rewarded ready\nscene 2\nenemies off\nseconds 1\n");
    frame();
    port_->keyPressed(K::J); // a punch: the player is on the keys
    run("damage player 1000\nuntil screen revivepanel 10\n");
    drawn(2.2);
    ASSERT_EQ(focusName(), "yesbutton");
    port_->keyPressed(K::Return);
    // Revived: the screen fades out over the offer before the street comes back.
    run("frames 1\nadresult watched\nframes 1\nseconds 0.8\nexpect screen revivepanel\n");
    const eng::DrawList& list = frame();
    int frameAt = -1;
    int lastCover = -1;
    for (std::size_t i = 0; i < list.ui.size(); ++i) {
        const eng::UiItem& u = list.ui[i];
        if (u.shape == eng::UiShape::Frame && u.color.x > 0.9f && u.color.z > 0.9f) {
            frameAt = static_cast<int>(i);
        }
        if (u.shape == eng::UiShape::Fill && u.rect.min.x <= 0.0f && u.rect.max.x >= eng::kCanvasWidth &&
            u.color.x < 0.05f && u.color.w > 0.5f) {
            lastCover = static_cast<int>(i);
        }
    }
    ASSERT_GE(lastCover, 0) << "no fade on screen";
    EXPECT_LT(frameAt, lastCover);
}

} // namespace
