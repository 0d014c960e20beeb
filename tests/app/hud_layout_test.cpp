#include "app/game.hpp"
#include "app/game_port.hpp"
#include "app/hud_layout.hpp"
#include "app/scenario.hpp"
#include "brawler/input_dispatcher.hpp"
#include "engine/draw_list.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"
#include "game_seam.hpp"
#include "services/ad_services.hpp"
#include "state/keys.hpp"
#include "state/player_settings.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Window {
    int width;
    int height;
    int touchSize; // the player's setting, percent
};

// GoogleTest prints the parameter through this when a case fails: Window{390, 844, 60} reads as
// "390x844 touch 60%".
std::ostream& operator<<(std::ostream& o, const Window& w) {
    return o << w.width << "x" << w.height << " touch " << w.touchSize << "%";
}

// The street's HUD in a window of each shape: phones held either way, tablets, desktops, an
// ultra-wide screen, with the player's touch controls at their smallest, usual and largest.
class HudLayoutTest : public ::testing::TestWithParam<Window>, protected testseam::GameSeam {
protected:
    HudLayoutTest() : GameSeam("hud") {}
    void street(int touchSize, const std::string& scene = "1") {
        game_->world().service<PlayerSettings>().setTouchSize(touchSize);
        run("scene " + scene + "\nframes 5\n");
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            frame();
        }
    }
    struct Part {
        std::string name;
        eng::Rect rect;
        float textSize = 0.0f;
        bool control = false;
    };
    // What the HUD draws, the Take hint shown as well.
    std::vector<Part> parts() {
        eng::Object* hud = game_->world().findByName(screens::HUD);
        std::vector<Part> out;
        if (!hud) {
            return out;
        }
        if (eng::Object* hint = game_->world().findByName("punchfakebutton")) {
            hint->setActive(true);
        }
        auto walk = [&](auto&& self, eng::Object& o) -> void {
            if (!o.activeInHierarchy()) {
                return;
            }
            const auto* w = o.get<eng::Widget>();
            const auto* l = o.get<eng::Label>();
            if (w && (o.get<eng::Image>() || l) && o.name() != "timeremainnig") {
                out.push_back({o.name(), w->rect(), l && !l->text.empty() ? l->size : 0.0f,
                               o.get<TouchControl>() || o.get<eng::Button>()});
            }
            for (eng::Object* c : o.children()) {
                self(self, *c);
            }
        };
        walk(walk, *hud);
        return out;
    }

    void expectReadableAndApart(const Window& win);
};

void HudLayoutTest::expectReadableAndApart(const Window& win) {
    port_->windowResized(win.width, win.height);
    frames(3);
    const app::ScreenFit fit = app::screenFit(win.width, win.height);
    const std::vector<Part> all = parts();
    ASSERT_GE(all.size(), 12u);
    const float px = fit.pixelsPerUnit;
    for (const Part& p : all) {
        EXPECT_GE(p.rect.min.x, fit.screen.min.x - 0.5f) << p.name;
        EXPECT_GE(p.rect.min.y, fit.screen.min.y - 0.5f) << p.name;
        EXPECT_LE(p.rect.max.x, fit.screen.max.x + 0.5f) << p.name;
        EXPECT_LE(p.rect.max.y, fit.screen.max.y + 0.5f) << p.name;
        if (p.textSize > 0.0f) {
            EXPECT_GE(p.textSize * px, 10.0f) << p.name << ": text too small to read";
        }
        if (p.control) {
            EXPECT_GE(std::min(p.rect.size().x, p.rect.size().y) * px,
                      0.2f * static_cast<float>(win.touchSize))
                << p.name << ": too small to touch";
        }
    }
    // The bar under the HUD and the health inside its frame (its fill over what it may win back)
    // are backings; the rest stand apart.
    auto backing = [](const Part& p) {
        return p.name == "hudbar" || p.name == "healthbar" || p.name == "healthrecoverable";
    };
    for (std::size_t i = 0; i < all.size(); ++i) {
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            if (backing(all[i]) || backing(all[j])) {
                continue;
            }
            EXPECT_FALSE(all[i].rect.overlaps(all[j].rect)) << all[i].name << " and " << all[j].name;
        }
    }
    if (fit.portrait) {
        // The street between the bands stays clear: the HUD above the canvas's middle, the
        // controls below it.
        for (const Part& p : all) {
            const bool touch = p.name.rfind("touch", 0) == 0 || p.name == "punchfakebutton";
            if (touch) {
                EXPECT_GT(p.rect.min.y, eng::kCanvasHeight * 0.5f) << p.name;
            } else {
                EXPECT_LT(p.rect.max.y, eng::kCanvasHeight * 0.5f) << p.name;
            }
        }
    }
}

TEST_P(HudLayoutTest, EverythingOnScreenReadableAndApart) {
    street(GetParam().touchSize);
    expectReadableAndApart(GetParam());
}

// A survival run's HUD is the street's with the wave, the score and the district beside it.
TEST_P(HudLayoutTest, TheSurvivalHudToo) {
    street(GetParam().touchSize, "Survival");
    expectReadableAndApart(GetParam());
}

// 390x844 comes at 60, 100 and 140 percent, so the smallest and largest controls must both fit the
// same narrow window.
INSTANTIATE_TEST_SUITE_P(Windows, HudLayoutTest,
                         ::testing::Values(Window{1280, 720, 100}, Window{1920, 1080, 100},
                                           Window{844, 390, 100}, Window{2560, 1080, 140},
                                           Window{1024, 768, 100}, Window{720, 720, 100},
                                           Window{768, 1024, 100}, Window{390, 844, 100},
                                           Window{390, 844, 60}, Window{390, 844, 140}, Window{360, 640, 100},
                                           Window{1080, 2400, 140}));

// TEST_F on this parameterised fixture runs once and has no parameter, so GetParam() must not be
// called here.
TEST_F(HudLayoutTest, BackToLandscapeTheHudIsAsBuilt) {
    street(100);
    frames(3);
    const std::vector<Part> built = parts();
    port_->windowResized(390, 844);
    frames(1);
    port_->windowResized(1280, 720);
    frames(1);
    const std::vector<Part> back = parts();
    ASSERT_EQ(back.size(), built.size());
    for (std::size_t i = 0; i < built.size(); ++i) {
        // Compared without a tolerance: a layout that scaled the portrait positions back could
        // leave rounding behind and fail.
        EXPECT_EQ(back[i].rect.min, built[i].rect.min) << built[i].name;
        EXPECT_EQ(back[i].rect.max, built[i].rect.max) << built[i].name;
        EXPECT_EQ(back[i].textSize, built[i].textSize) << built[i].name;
    }
}

TEST_F(HudLayoutTest, AnUprightWindowOpensTheCameraWider) {
    street(100);
    frames(1);
    const float landscape = list_.camera.fovDegrees;
    port_->windowResized(390, 844);
    frames(1);
    EXPECT_GT(list_.camera.fovDegrees, landscape + 20.0f);
}

TEST_F(HudLayoutTest, ATouchInTheLowerBandPressesTheButtonDrawnThere) {
    street(100);
    port_->windowResized(390, 844);
    frames(3);
    eng::Object* punch = game_->world().findByName("touchPunch");
    ASSERT_NE(punch, nullptr);
    const eng::Rect r = punch->get<eng::Widget>()->rect();
    ASSERT_GT(r.min.y, eng::kCanvasHeight); // below the canvas, in the window's lower band
    // The touch is not ended, so it is still down while the scenario's two frames carry it to the
    // input manager.
    port_->touchBegan(1, r.center());
    run("frames 2\n");
    auto* input = game_->world().findOfType<InputManager>();
    ASSERT_NE(input, nullptr);
    EXPECT_TRUE(input->held("Punch"));
}

} // namespace

namespace {

// How far to either side of the middle the camera sees, as the tangent of half its horizontal
// field.
float across(float verticalDegrees, float aspect) {
    // For 50 degrees and an aspect of 2: the tangent of 25 degrees is about 0.466, doubled to
    // about 0.933.
    return std::tan(verticalDegrees * 0.5f * 3.14159265f / 180.0f) * aspect;
}

TEST_F(HudLayoutTest, OnAnUprightWindowTheMenusAskToBeTurnedSideways) {
    run("scene MainMenu\nframes 5\n");
    struct Case {
        int width;
        int height;
        bool prompt;
        double ratio = 1.0;
    };
    // In turn on the same menu: the prompt comes and goes with the window's shape. A phone's
    // upright screen (the canvas at under 0.7 of a page's pixel a unit) has menus laid out for it
    // and asks nothing; a large upright window keeps the landscape menus and asks.
    const Case cases[] = {{1280, 720, false},   {390, 844, false},      {844, 390, false},
                          {360, 800, false},    {720, 720, false},      {768, 1024, false},
                          {1024, 768, false},   {1000, 1001, true},     {1920, 1080, false},
                          {1080, 1920, true},   {1080, 1920, false, 3}, {1170, 2532, false, 3},
                          {2160, 3840, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                     std::to_string(c.ratio));
        port_->windowResized(c.width, c.height, c.ratio);
        frames(1);
        const app::ScreenFit fit = app::screenFit(c.width, c.height);
        std::vector<const eng::UiItem*> lines;
        for (const eng::UiItem& item : list_.ui) {
            if (item.shape == eng::UiShape::Text &&
                std::string(app::kTurnSidewaysPrompt).find(item.text) != std::string::npos &&
                !item.text.empty()) {
                lines.push_back(&item);
            }
        }
        ASSERT_EQ(!lines.empty(), c.prompt);
        if (!c.prompt) {
            continue;
        }
        std::string said;
        for (const eng::UiItem* l : lines) {
            said += (said.empty() ? "" : " ") + l->text;
            // On the window, above the menu's canvas (which it leaves to be touched), and large:
            // a line at least 6% of the window's width tall.
            EXPECT_GE(l->rect.min.y, fit.screen.min.y);
            EXPECT_LE(l->rect.max.y, 0.0f);
            EXPECT_GE(l->rect.min.x, fit.screen.min.x);
            EXPECT_LE(l->rect.max.x, fit.screen.max.x);
            EXPECT_GE(l->size * fit.pixelsPerUnit, 0.06f * static_cast<float>(c.width));
            EXPECT_GE(l->rect.size().y, l->size);
        }
        EXPECT_EQ(said, app::kTurnSidewaysPrompt);
        // The menu is still drawn, under it.
        EXPECT_GT(list_.ui.size(), lines.size() + 1);
    }
    // The street has its own upright layout: no prompt there.
    street(100);
    port_->windowResized(390, 844);
    frames(2);
    for (const eng::UiItem& item : list_.ui) {
        EXPECT_NE(item.text, "sideways");
    }
}

TEST(FieldOfView, ATallerWindowSeesTheCanvasWidthUpToTheWidest) {
    const float canvas = 50.0f;
    const float canvasAcross = across(canvas, eng::kCanvasWidth / eng::kCanvasHeight);
    struct Case {
        int width, height;
        bool capped;
    };
    for (const Case c : {Case{1280, 720, false}, Case{2560, 1080, false}, Case{1024, 768, false},
                         Case{720, 720, false}, Case{390, 844, true}, Case{1080, 2400, true}}) {
        const app::ScreenFit fit = app::screenFit(c.width, c.height);
        const float fov = app::fieldOfView(canvas, fit, app::GamePort::kMostFov);
        const float aspect = static_cast<float>(c.width) / static_cast<float>(c.height);
        if (aspect >= eng::kCanvasWidth / eng::kCanvasHeight) {
            EXPECT_FLOAT_EQ(fov, canvas) << c.width << "x" << c.height; // as wide as the canvas already
        } else if (!c.capped) {
            // Between the two extremes the camera keeps the canvas's horizontal reach: at 720x720
            // the aspect is 1, so the tangent of half the angle must itself equal canvasAcross.
            EXPECT_NEAR(across(fov, aspect), canvasAcross, 1e-3f) << c.width << "x" << c.height;
        } else {
            EXPECT_FLOAT_EQ(fov, app::GamePort::kMostFov) << c.width << "x" << c.height;
            // The aspect is on both sides and cancels out, so this asks that the widest angle's
            // half-tangent exceed 1.8 times 0.466, about 0.839, which is an angle of roughly 80
            // degrees.
            EXPECT_GT(across(fov, aspect), across(canvas, aspect) * 1.8f) << c.width << "x" << c.height;
        }
    }
}

} // namespace

namespace {

TouchControl* touchStick(eng::World& w) {
    for (TouchControl* tc : w.findAllOfType<TouchControl>()) {
        if (tc->stick) {
            return tc;
        }
    }
    return nullptr;
}

// The stick floats: a thumb landing in the left part of the screen makes it there and its knob
// follows the thumb, no further out than the stick's reach; a finger on the right half, on a
// button or on the HUD above, leaves it alone.
TEST_F(HudLayoutTest, TheStickIsMadeWhereTheThumbLands) {
    run("scene 1\nenemies off\nframes 5\n");
    eng::World& w = game_->world();
    TouchControl* stick = touchStick(w);
    ASSERT_TRUE(stick);
    const eng::Rect home = stick->object().get<eng::Widget>()->rect();
    const eng::Object* fighter = w.findByTag(tags::Player);
    ASSERT_TRUE(fighter);
    struct Case {
        eng::Vec2 lands;
        bool takes;
    };
    const Case cases[] = {{{430, 420}, true},  {home.center(), true}, {{120, 300}, true},
                          {{900, 420}, false}, {{430, 60}, false},    {{700, 650}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lands.x) + "," + std::to_string(c.lands.y));
        const float x0 = fighter->position().x;
        port_->touchBegan(1, c.lands);
        run("frames 1\n");
        EXPECT_EQ(stick->held(), c.takes);
        EXPECT_EQ(stick->base(), c.takes ? c.lands : home.center());
        // The thumb slides right, far past the stick's reach: the knob stops at its edge.
        port_->touchMoved(1, c.lands + eng::Vec2{60.0f, 0.0f});
        run("frames 1\n");
        if (c.takes) {
            EXPECT_NEAR(stick->knob().x - stick->base().x, 60.0f, 0.01f);
        }
        port_->touchMoved(1, c.lands + eng::Vec2{400.0f, 0.0f});
        run("frames 30\n");
        if (c.takes) {
            EXPECT_NEAR(glm::length(stick->knob() - stick->base()), stick->stickRadius, 0.01f);
            EXPECT_GT(std::fabs(fighter->position().x - x0), 0.5f) << "the fighter did not walk";
        } else {
            EXPECT_EQ(stick->knob(), home.center());
        }
        port_->touchEnded(1, c.lands + eng::Vec2{400.0f, 0.0f});
        run("frames 3\n");
        EXPECT_FALSE(stick->held());
        EXPECT_EQ(stick->base(), home.center());
    }
}

} // namespace
