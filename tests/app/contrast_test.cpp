// What the screens write stands out from what lies behind it: every label, tab and button text
// at a contrast of at least 4.5 to 1, whatever the street behind the screen.
#include "app/text_plate.hpp"
#include "engine/draw_list.hpp"
#include "engine/ui.hpp"
#include "game_seam.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

double linear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(eng::Vec3 c) {
    return 0.2126 * linear(c.x) + 0.7152 * linear(c.y) + 0.0722 * linear(c.z);
}

double contrast(eng::Vec3 a, eng::Vec3 b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

eng::Vec3 over(eng::Vec4 top, eng::Vec3 under) {
    return eng::Vec3{top} * top.w + under * (1.0f - top.w);
}

// Where the text of item `i` sits.
eng::Vec2 middleOf(const eng::UiItem& u) {
    return app::textExtent(u.rect, u.size, u.text, u.align).center();
}

// Whether an opaque fill drawn after item `i` hides it.
bool hidden(const eng::DrawList& list, std::size_t i) {
    const eng::Vec2 at = middleOf(list.ui[i]);
    for (std::size_t j = i + 1; j < list.ui.size(); ++j) {
        const eng::UiItem& u = list.ui[j];
        if (u.shape == eng::UiShape::Fill && u.color.w >= 0.95f && u.rect.contains(at)) {
            return true;
        }
    }
    return false;
}

// The colour behind the middle of text `i`: the fills drawn before it over a street as bright
// as `street`.
eng::Vec3 behind(const eng::DrawList& list, std::size_t i, eng::Vec3 street) {
    const eng::Vec2 at = middleOf(list.ui[i]);
    eng::Vec3 c = street;
    for (std::size_t j = 0; j < i; ++j) {
        const eng::UiItem& u = list.ui[j];
        if (u.shape == eng::UiShape::Fill && u.rect.contains(at)) {
            c = over(u.color, c);
        }
    }
    return c;
}

struct Window {
    int width; // page pixels
    int height;
    double ratio;
};

std::ostream& operator<<(std::ostream& o, const Window& w) {
    return o << w.width << "x" << w.height << " at " << w.ratio;
}

// On a desktop's window and on a phone held either way, whose screens have layouts of their own.
class Contrast : public ::testing::TestWithParam<Window>, protected testseam::GameSeam {
protected:
    Contrast() : GameSeam("contrast") {
        const Window w = GetParam();
        port_->windowResized(static_cast<int>(w.width * w.ratio), static_cast<int>(w.height * w.ratio),
                             w.ratio);
    }
    // Every text of the frame now on screen, against the darkest and the brightest street.
    void check(const std::string& where) {
        const eng::DrawList& list = frame();
        int texts = 0;
        for (std::size_t i = 0; i < list.ui.size(); ++i) {
            const eng::UiItem& u = list.ui[i];
            // Text at half strength is a button that cannot be pressed now: it says so by fading.
            // A picture without words (the stick's knob) is not text.
            if (u.shape != eng::UiShape::Text || u.text.empty() || u.color.w <= 0.5f || hidden(list, i)) {
                continue;
            }
            ++texts;
            for (const float street : {0.0f, 1.0f}) {
                const eng::Vec3 back = behind(list, i, eng::Vec3{street});
                const eng::Vec3 text = over(u.color, back);
                EXPECT_GE(contrast(text, back), 4.5)
                    << where << ": \"" << u.text << "\" over a street of " << street;
            }
        }
        EXPECT_GT(texts, 0) << where;
    }
};

TEST_P(Contrast, EveryTextOfTheMenusAndTheStreetsPanelsStandsOut) {
    run("scene MainMenu\nseconds 1\n");
    check("main menu");
    run("scene CharacterSelection\nseconds 1\n");
    check("fighters");
    run("scene LevelSelection\nseconds 1\n");
    check("streets");
    run("scene 2\nseconds 1\n");
    check("street");
    // A finger brings the touch controls, their words on the street behind them; the stick held.
    port_->touchBegan(1, {200, 600});
    run("frames 2\n");
    check("touch controls");
    port_->touchEnded(1, {260, 600});
    run("frames 2\n");
    run("defeat all\nuntil screen LevelComplete 10\nseconds 3\n");
    check("level complete");
    run("scene 2\nenemies off\nseconds 1\ndamage player 1000\nuntil screen revivepanel 10\nseconds 3\n");
    check("knocked out");
    run("frames 1\nclick nodntwantreawd\nuntil screen GameOver 5\nseconds 3\n");
    check("game over");
    run("scene 3\nenemies off\nseconds 1\nclick gamepausebutton\nseconds 4.5\n");
    check("paused");
}

INSTANTIATE_TEST_SUITE_P(Windows, Contrast,
                         ::testing::Values(Window{1280, 720, 1.0}, Window{844, 390, 3.0},
                                           Window{390, 844, 3.0}));

} // namespace
