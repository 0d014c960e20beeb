#include "app/hud_layout.hpp"
#include "brawler/input_dispatcher.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/object.hpp"
#include "engine/store.hpp"
#include "engine/world.hpp"
#include "game_seam.hpp"
#include "state/keys.hpp"
#include "state/player_settings.hpp"
#include "state/touch_places.hpp"

#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <string>

namespace {

using Shape = TouchPlaces::Shape;
using Place = TouchPlaces::Place;

// The street's touch buttons as the HUD lays them out for a window, placed where the player
// put them in the settings.
class TouchPlacesTest : public ::testing::Test, protected testseam::GameSeam {
protected:
    TouchPlacesTest() : GameSeam("places") {}
    TouchPlaces& places() { return game_->world().service<PlayerSettings>().touchPlaces(); }
    void street(int width, int height, double ratio = 1.0) {
        run("scene 1\nframes 3\n");
        port_->windowResized(width, height, ratio);
        frame();
        frame();
    }
    eng::Rect rectOf(const std::string& name) {
        eng::Object* o = game_->world().findByName(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? o->get<eng::Widget>()->rect() : eng::Rect{};
    }
    std::map<std::string, eng::Rect> all() {
        std::map<std::string, eng::Rect> out;
        for (std::string_view b : TouchPlaces::kButtons) {
            out[std::string(b)] = rectOf(std::string(b));
        }
        return out;
    }
    void expectNear(eng::Vec2 a, eng::Vec2 b, const std::string& what) {
        EXPECT_NEAR(a.x, b.x, 1.0f) << what;
        EXPECT_NEAR(a.y, b.y, 1.0f) << what;
    }
};

TEST(TouchPlaceValues, PackAndReadBackOrRefuse) {
    const Place p{0.25f, 0.875f, 140};
    EXPECT_EQ(TouchPlaces::unpack(TouchPlaces::pack(p)), p);
    // What the store may hold that is no place: nothing, negative, a size under or over the range,
    // a middle past the window's thousandths.
    const std::int32_t bad[] = {0,
                                -5,
                                std::numeric_limits<std::int32_t>::min(),
                                std::numeric_limits<std::int32_t>::max(),
                                10 << 20,
                                (251 << 20) | 500,
                                (100 << 20) | 1001,
                                (100 << 20) | (1023 << 10)};
    for (const std::int32_t v : bad) {
        EXPECT_FALSE(TouchPlaces::unpack(v)) << v;
    }
    // Sizes and middles given out of range are held to it.
    EXPECT_EQ(TouchPlaces::unpack(TouchPlaces::pack({-3.0f, 7.0f, 9000})),
              (Place{0.0f, 1.0f, TouchPlaces::kSizeMax}));
}

TEST_F(TouchPlacesTest, APlacedButtonMovesAndResizesInTheHudAndResetPutsItBack) {
    street(1280, 720);
    const auto built = all();
    places().set(Shape::Sideways, "touchPunch", {0.3f, 0.6f, 150});
    places().set(Shape::Sideways, "pausebutton", {0.05f, 0.5f, 100});
    frame();
    const eng::Rect punch = rectOf("touchPunch");
    expectNear(punch.center(), {384.0f, 432.0f}, "punch's middle");
    expectNear(punch.size(), built.at("touchPunch").size() * 1.5f, "punch's size");
    expectNear(rectOf("pausebutton").center(), {64.0f, 360.0f}, "pause's middle");
    // The others stay where the HUD put them.
    EXPECT_EQ(rectOf("touchKick").min, built.at("touchKick").min);
    // A touch where the punch now is presses it.
    port_->touchBegan(1, punch.center());
    run("frames 2\n");
    EXPECT_TRUE(game_->world().findOfType<InputManager>()->held("Punch"));
    port_->touchEnded(1, punch.center());

    places().reset(Shape::Sideways);
    frame();
    for (const auto& [name, rect] : built) {
        EXPECT_EQ(rectOf(name).min, rect.min) << name;
        EXPECT_EQ(rectOf(name).max, rect.max) << name;
    }
}

TEST_F(TouchPlacesTest, SidewaysAndUprightEachKeepTheirOwn) {
    places().set(Shape::Upright, "touchJump", {0.5f, 0.9f, 100});
    street(1280, 720);
    const eng::Rect sideways = rectOf("touchJump");
    EXPECT_GT(sideways.center().x, 1000.0f); // sideways it keeps the HUD's corner
    port_->windowResized(1170, 2532, 3.0);
    frame();
    const app::ScreenFit fit = app::screenFit(1170, 2532);
    const eng::Vec2 wanted = fit.screen.min + eng::Vec2{0.5f, 0.9f} * fit.screen.size();
    expectNear(rectOf("touchJump").center(), wanted, "upright jump");
}

TEST_F(TouchPlacesTest, KeptAcrossARestart) {
    places().set(Shape::Sideways, "touchstick", {0.2f, 0.7f, 120});
    places().set(Shape::Upright, "touchDodge", {0.1f, 0.8f, 80});
    launch();
    EXPECT_EQ(places().place(Shape::Sideways, "touchstick"), (Place{0.2f, 0.7f, 120}));
    EXPECT_EQ(places().place(Shape::Upright, "touchDodge"), (Place{0.1f, 0.8f, 80}));
    EXPECT_FALSE(places().place(Shape::Sideways, "touchDodge"));
    street(1280, 720);
    expectNear(rectOf("touchstick").center(), {256.0f, 504.0f}, "the stick after a restart");
    // A reset is kept too.
    places().reset(Shape::Sideways);
    launch();
    EXPECT_FALSE(places().place(Shape::Sideways, "touchstick"));
    EXPECT_TRUE(places().place(Shape::Upright, "touchDodge"));
}

TEST_F(TouchPlacesTest, BadStoredValuesAreIgnoredOrPutRightAndNothingIsLost) {
    eng::Store& store = game_->world().store();
    const std::string key = TouchPlaces::storeKey(Shape::Sideways, "touchKick");
    store.write(key, -77);
    store.write(TouchPlaces::storeKey(Shape::Sideways, "touchDefend"), 3 << 20); // a 3 % button
    // Past the right and bottom edges and as large as may be: kept, and put inside the window.
    store.write(TouchPlaces::storeKey(Shape::Sideways, "touchPunch"), TouchPlaces::pack({1.0f, 1.0f, 250}));
    // As small as may be on a phone: still a thumb's size.
    store.write(TouchPlaces::storeKey(Shape::Sideways, "touchJump"), TouchPlaces::pack({0.5f, 0.5f, 50}));
    store.write("opt_touchplace_s_nosuchbutton", 12345);
    store.write(keys::opt_touchsize, 120);
    game_->world().service<PlayerSettings>().load();
    EXPECT_FALSE(places().place(Shape::Sideways, "touchKick"));
    EXPECT_FALSE(places().place(Shape::Sideways, "touchDefend"));
    EXPECT_EQ(game_->world().service<PlayerSettings>().touchSize(), 120);
    EXPECT_EQ(store.read(key), -77); // left as it was: a later version may read it

    street(2532, 1170, 3.0); // a phone of 844x390 page pixels
    const app::ScreenFit fit = app::screenFit(2532, 1170);
    const float cssPerUnit = fit.pixelsPerUnit / 3.0f;
    for (std::string_view b : TouchPlaces::kButtons) {
        const eng::Rect r = rectOf(std::string(b));
        EXPECT_GE(r.min.x, fit.screen.min.x - 0.5f) << b;
        EXPECT_GE(r.min.y, fit.screen.min.y - 0.5f) << b;
        EXPECT_LE(r.max.x, fit.screen.max.x + 0.5f) << b;
        EXPECT_LE(r.max.y, fit.screen.max.y + 0.5f) << b;
        EXPECT_GE(std::min(r.size().x, r.size().y) * cssPerUnit, 44.0f) << b;
    }
    // The punch sits in the window's corner.
    expectNear(rectOf("touchPunch").max, fit.screen.max, "punch in the corner");
}

// The settings' touch layout: a finger drags the punch, the panel's buttons size it, and the street
// has it there; reset puts every button back.
TEST_F(TouchPlacesTest, TheSettingsEditorMovesAndSizesWhatTheStreetShows) {
    port_->windowResized(1280, 720);
    run("scene MainMenu\nseconds 1\nclick seetingsbutton\nframes 5\nclick opentouchlayout\nframes 2\n");
    frame();
    const eng::Rect shown = rectOf("touchPunch");
    port_->touchBegan(1, shown.center() + eng::Vec2{10.0f, -5.0f});
    EXPECT_TRUE(game_->world().input().touches().empty()); // the editor's, not the menus'
    port_->touchMoved(1, {500.0f, 300.0f});
    port_->touchEnded(1, {410.0f, 245.0f});
    frame();
    const auto placed = places().place(Shape::Sideways, "touchPunch");
    ASSERT_TRUE(placed);
    EXPECT_NEAR(placed->x, 400.0f / 1280.0f, 0.002f);
    EXPECT_NEAR(placed->y, 250.0f / 720.0f, 0.002f);
    EXPECT_EQ(placed->size, 100);
    expectNear(rectOf("touchPunch").center(), {400.0f, 250.0f}, "the punch where it was let go");
    run("click touchlayoutbigger\nframes 1\nclick touchlayoutbigger\nframes 1\n");
    frame();
    EXPECT_EQ(places().place(Shape::Sideways, "touchPunch")->size, 120);
    EXPECT_EQ(game_->world().findByName("touchlayoutchosen")->get<eng::Label>()->text, "Punch: 120 %");
    expectNear(rectOf("touchPunch").size(), shown.size() * 1.2f, "the punch grown in the settings");
    // What lay under the drag was not pressed: the settings are still open beneath.
    run("expect active setttingpanel true\nclick closetouchlayout\nframes 1\n");

    street(1280, 720);
    expectNear(rectOf("touchPunch").center(), {400.0f, 250.0f}, "the punch in the street");
    expectNear(rectOf("touchPunch").size(), shown.size() * 1.2f, "the punch's size in the street");

    run("scene MainMenu\nseconds 1\nclick seetingsbutton\nframes 5\nclick opentouchlayout\nframes 1\n"
        "click touchlayoutreset\nframes 1\n");
    EXPECT_FALSE(places().place(Shape::Sideways, "touchPunch"));
    frame();
    EXPECT_EQ(rectOf("touchPunch").min, shown.min);
    street(1280, 720);
    expectNear(rectOf("touchPunch").center(), shown.center(), "the punch back at its own place");
}

} // namespace
