// A browser's own rules at the platform seam: a page that cannot close itself offers no Quit,
// and its back button pauses a fight and asks rather than dropping it.
#include "engine/game_hooks.hpp"
#include "engine/keycode.hpp"
#include "game_seam.hpp"

#include <gtest/gtest.h>

namespace {

class BrowserRules : public ::testing::Test, protected testseam::GameSeam {
protected:
    BrowserRules() : GameSeam("browser-rules") {}
    void ready(bool canClose, bool touchFirst = false) {
        eng::PlatformServices services;
        services.canClose = canClose;
        services.touchFirst = touchFirst;
        port_->platformReady(services);
    }
};

TEST_F(BrowserRules, QuitIsOfferedOnlyWhereThePlatformCanClose) {
    for (const bool canClose : {true, false}) {
        launch();
        ready(canClose);
        run("scene MainMenu\nframes 2\n");
        run(std::string("expect active quitbutton ") + (canClose ? "true" : "false") + "\n");
        // Every other way on from the menu is still there, and back from a street keeps the rule.
        run("expect active playbutton true\nexpect active settingsbutton true\nscene 1\nenemies off\n"
            "frames 2\nscene MainMenu\nframes 2\n");
        run(std::string("expect active quitbutton ") + (canClose ? "true" : "false") + "\n");
    }
}

TEST_F(BrowserRules, BackMidFightPausesAndAsksInsteadOfLeaving) {
    ready(false);
    run("scene MainMenu\nframes 2\n");
    EXPECT_FALSE(port_->backAsked()) << "the menus let the page go back";
    run("scene 3\nenemies off\nseconds 1\nexpect active gamepausepanel false\n");
    EXPECT_TRUE(port_->backAsked());
    run("seconds 2.2\nexpect active gamepausepanel true\nexpect scene 3\n");
    // Back again while the panel asks: still there, still asking.
    EXPECT_TRUE(port_->backAsked());
    run("seconds 1\nexpect active gamepausepanel true\nexpect scene 3\n");
    // The panel's own way out leaves; back on the menus then leaves the page.
    run("click gotohome\nuntil scene MainMenu 3\n");
    EXPECT_FALSE(port_->backAsked());
}

TEST_F(BrowserRules, KeyboardHintsShowOnlyToAPlayerOfKeys) {
    for (const bool touchFirst : {false, true}) {
        launch();
        ready(false, touchFirst);
        run("scene MainMenu\nframes 2\n");
        run(std::string("expect active controlshint ") + (touchFirst ? "false" : "true") + "\n");
        // A finger hides them, a key brings them back.
        port_->touchBegan(1, {20.0f, 700.0f});
        port_->touchEnded(1, {20.0f, 700.0f});
        run("frames 2\nexpect active controlshint false\n");
        port_->keyPressed(eng::KeyCode::Down);
        run("frames 2\nexpect active controlshint true\n");
    }
}

} // namespace
