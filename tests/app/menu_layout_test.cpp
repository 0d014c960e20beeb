// Every screen on a phone, held either way: what can be pressed is a thumb's size, on the screen,
// and apart from everything else that can be pressed; on a desktop window the screens stay as
// they were built.
#include "app/hud_layout.hpp"
#include "app/menu_layout.hpp"
#include "brawler/input_dispatcher.hpp"
#include "engine/object.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "game_seam.hpp"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Screen {
    const char* name;
    const char* script; // run on a fresh game
};

// Each screen a player meets, from a fresh game.
const Screen kScreens[] = {
    {"main menu", "scene MainMenu\nseconds 1\n"},
    {"settings", "scene MainMenu\nseconds 1\nclick seetingsbutton\nseconds 1\n"},
    {"more settings", "scene MainMenu\nseconds 1\nclick seetingsbutton\nseconds 1\nclick openmoresettings\n"
                      "seconds 1\n"},
    {"controls",
     "scene MainMenu\nseconds 1\nclick seetingsbutton\nseconds 1\nclick opencontrols\nseconds 1\n"},
    {"touch layout",
     "scene MainMenu\nseconds 1\nclick seetingsbutton\nseconds 1\nclick opentouchlayout\nseconds 1\n"},
    {"store", "scene MainMenu\nseconds 1\nclick storebutton\nseconds 1\n"},
    {"quit", "scene MainMenu\nseconds 1\nclick quitsbutton\nseconds 1\n"},
    {"fighters", "scene CharacterSelection\nseconds 1\n"},
    {"streets", "store levelunlock 20\nscene LevelSelection\nseconds 1\n"},
    {"street", "scene 2\nenemies off\nseconds 1\n"},
    {"paused", "scene 2\nenemies off\nseconds 1\nclick gamepausebutton\nseconds 4.5\n"},
    {"level complete", "scene 2\nseconds 1\ndefeat all\nuntil screen LevelComplete 10\nseconds 3\n"},
    {"knocked out", "scene 2\nenemies off\nseconds 1\ndamage player 1000\nuntil screen revivepanel 10\n"
                    "seconds 3\n"},
    {"game over", "scene 2\nenemies off\nseconds 1\ndamage player 1000\nuntil screen revivepanel 10\n"
                  "seconds 3\nclick nodntwantreawd\nuntil screen GameOver 5\nseconds 3\n"},
};

struct Phone {
    int width; // page pixels
    int height;
    double ratio; // device pixels a page pixel
};

std::ostream& operator<<(std::ostream& o, const Phone& p) {
    return o << p.width << "x" << p.height << " at " << p.ratio;
}

struct Target {
    std::string name;
    eng::Rect rect;
    const eng::Object* object;
};

class MenuLayoutTest : public ::testing::TestWithParam<Phone>, protected testseam::GameSeam {
protected:
    MenuLayoutTest() : GameSeam("menus") {}

    // What a finger can press now: the reachable buttons and, in the street, the touch controls.
    std::vector<Target> targets() {
        eng::World& w = game_->world();
        std::vector<Target> out;
        bool fight = false; // no panel over the street: its touch controls are in reach
        for (eng::Button* b : w.ui().reachableButtons()) {
            out.push_back({b->object().name(), b->object().get<eng::Widget>()->rect(), &b->object()});
            fight = fight || b->hasBinding("gamepausebutton", std::nullopt);
        }
        for (eng::Object* o : w.objects()) {
            if (fight && o->get<TouchControl>() && o->activeInHierarchy()) {
                out.push_back({o->name(), o->get<eng::Widget>()->rect(), o});
            }
        }
        return out;
    }
    void show(const Phone& p) {
        port_->windowResized(static_cast<int>(p.width * p.ratio), static_cast<int>(p.height * p.ratio),
                             p.ratio);
        for (int i = 0; i < 3; ++i) {
            frame();
        }
    }
};

TEST_P(MenuLayoutTest, EveryTargetOfEveryScreenTakesAThumb) {
    const Phone phone = GetParam();
    const app::ScreenFit fit = app::screenFit(static_cast<int>(phone.width * phone.ratio),
                                              static_cast<int>(phone.height * phone.ratio));
    const float css = static_cast<float>(fit.pixelsPerUnit / phone.ratio); // page pixels a unit
    for (const Screen& s : kScreens) {
        launch();
        run(s.script);
        show(phone);
        const std::vector<Target> all = targets();
        EXPECT_GT(all.size(), 0u) << s.name;
        for (const Target& t : all) {
            const std::string where = std::string(s.name) + ": " + t.name;
            EXPECT_GE(t.rect.size().x * css, 44.0f) << where << " too narrow for a thumb";
            EXPECT_GE(t.rect.size().y * css, 44.0f) << where << " too low for a thumb";
            EXPECT_GE(t.rect.min.x, fit.screen.min.x - 0.5f) << where;
            EXPECT_GE(t.rect.min.y, fit.screen.min.y - 0.5f) << where;
            EXPECT_LE(t.rect.max.x, fit.screen.max.x + 0.5f) << where;
            EXPECT_LE(t.rect.max.y, fit.screen.max.y + 0.5f) << where;
        }
        // Where the ad banners sit on this window, nothing to press lies under them.
        const eng::BannerSlots slots =
            eng::bannerSlots(static_cast<float>(phone.width) / static_cast<float>(phone.height));
        for (const Target& t : all) {
            for (const auto& [name, slot] : {std::pair{"top", slots.top}, std::pair{"side", slots.side},
                                             std::pair{"rectangle", slots.rectangle}}) {
                EXPECT_FALSE(t.object->get<TouchControl>() == nullptr && t.rect.overlaps(slot))
                    << s.name << ": " << t.name << " under the " << name << " banner";
            }
        }
        for (std::size_t i = 0; i < all.size(); ++i) {
            for (std::size_t j = i + 1; j < all.size(); ++j) {
                // A level's lock lies over its own tile.
                const bool nested = all[i].object->isDescendantOf(all[j].object) ||
                                    all[j].object->isDescendantOf(all[i].object);
                EXPECT_TRUE(nested || !all[i].rect.overlaps(all[j].rect))
                    << s.name << ": " << all[i].name << " and " << all[j].name << " overlap";
            }
        }
        if (fit.portrait) {
            // Upright the screens have their own layout: no prompt to turn the phone, and the
            // buttons' words read at arm's length.
            for (const eng::UiItem& u : frame().ui) {
                EXPECT_NE(u.text, app::kTurnSidewaysPrompt) << s.name;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, MenuLayoutTest,
                         ::testing::Values(Phone{844, 390, 3.0}, Phone{390, 844, 3.0}, Phone{740, 360, 2.0},
                                           Phone{360, 740, 2.0}, Phone{915, 412, 2.625}));

class DesktopMenus : public MenuLayoutTest {};

// On a desktop window, and back there from a phone's shape, every screen is as built.
TEST_F(DesktopMenus, StayAsBuilt) {
    for (const Screen& s : kScreens) {
        launch();
        run(s.script);
        frame();
        std::vector<Target> built = targets();
        show({1280, 720, 1.0});
        std::vector<Target> desktop = targets();
        show({390, 844, 3.0});
        show({1920, 1080, 1.0});
        std::vector<Target> back = targets();
        ASSERT_EQ(built.size(), desktop.size()) << s.name;
        ASSERT_EQ(built.size(), back.size()) << s.name;
        for (std::size_t i = 0; i < built.size(); ++i) {
            EXPECT_EQ(built[i].rect, desktop[i].rect) << s.name << ": " << built[i].name;
            if (built[i].name != "pausebutton" && built[i].object->get<TouchControl>() == nullptr) {
                // The street's HUD moves to a wide window's edges; the menus stay on the canvas.
                EXPECT_EQ(built[i].rect, back[i].rect) << s.name << ": " << built[i].name;
            }
        }
    }
}

} // namespace

namespace {

// On the phone's layout a finger on a button presses it, where the layout put it.
TEST_P(MenuLayoutTest, AFingerPressesTheButtonsWhereTheyAre) {
    const Phone phone = GetParam();
    run("scene MainMenu\nseconds 1\n");
    show(phone);
    eng::World& w = game_->world();
    for (const char* name : {"storebutton", "closestore", "settingsbutton", "applybutton"}) {
        const eng::Object* o = w.findByName(name);
        ASSERT_TRUE(o) << name;
        const eng::Vec2 at = o->get<eng::Widget>()->rect().center();
        const std::size_t before = w.ui().reachableButtons().size();
        port_->touchBegan(1, at);
        run("frames 2\n");
        port_->touchEnded(1, at);
        run("frames 3\n");
        frame();
        EXPECT_NE(w.ui().reachableButtons().size(), before) << name << " at " << at.x << "," << at.y;
    }
}

} // namespace
