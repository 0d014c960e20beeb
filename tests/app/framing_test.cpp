#include "app/framing.hpp"
#include "content/districts.hpp"
#include "engine/draw_list.hpp"
#include "game_seam.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class Framing : public ::testing::Test, protected testseam::GameSeam {
protected:
    Framing() : GameSeam("framing") {}
    nlohmann::json fighterScreen() { return runner_->dump()["fighter"]["screen"]; }
};

// The first and the last street of every district.
std::vector<int> districtEnds() {
    std::vector<int> levels;
    for (int i = 0; i < content::districtCount(); ++i) {
        levels.push_back(content::district(i).firstLevel);
        levels.push_back(content::lastLevelOf(content::district(i)));
    }
    return levels;
}

TEST_F(Framing, TheFighterStandsAQuarterOfTheWidePictureInEveryDistrict) {
    for (int level : districtEnds()) {
        run("scene " + std::to_string(level) + "\nframes 30\n");
        const nlohmann::json s = fighterScreen();
        ASSERT_TRUE(s.is_object()) << level;
        const float x0 = s["x0"], y0 = s["y0"], x1 = s["x1"], y1 = s["y1"];
        EXPECT_GE(y1 - y0, 0.25f) << "level " << level;
        // All of it in the picture, below the HUD's strip and clear of the bottom edge.
        EXPECT_GT(x0, 0.0f) << level;
        EXPECT_LT(x1, 1.0f) << level;
        EXPECT_GT(y0, 0.12f) << level;
        EXPECT_LT(y1, 0.95f) << level;
    }
}

TEST_F(Framing, TheFighterOnScreenIsWhereItIsDrawn) {
    // Stepping to screen right moves its bounds right in the picture.
    run("scene 2\nframes 30\n");
    const float before = fighterScreen()["x0"];
    run("hold Right\nseconds 0.5\nrelease Right\n");
    EXPECT_GT(static_cast<float>(fighterScreen()["x0"]), before);
}

// A district's look is its row's: each street of a district wears the same sky, light and fog,
// and the next district's first street its own. The level's music is the same row's.
TEST_F(Framing, EveryStreetWearsItsOwnDistrictsLookAndPlaysItsMusic) {
    struct Seen {
        eng::DrawScene scene;
        std::string music;
    };
    auto look = [&](int level) {
        run("scene " + std::to_string(level) + "\nframes 2\n");
        return Seen{frame().scene, runner_->dump()["music"]["clip"].get<std::string>()};
    };
    auto same = [](const eng::DrawScene& a, const eng::DrawScene& b) {
        return a.skyTop == b.skyTop && a.skyBottom == b.skyBottom && a.fog == b.fog && a.light == b.light;
    };
    for (int i = 0; i < content::districtCount(); ++i) {
        const content::District& d = content::district(i);
        const Seen first = look(d.firstLevel);
        const Seen last = look(content::lastLevelOf(d));
        EXPECT_TRUE(same(first.scene, last.scene))
            << d.name << ": its last street looks like another district";
        EXPECT_EQ(first.music, last.music) << d.name;
        if (i + 1 < content::districtCount()) {
            const Seen next = look(content::lastLevelOf(d) + 1);
            EXPECT_FALSE(same(last.scene, next.scene)) << d.name << " runs on into the next district's look";
            EXPECT_NE(last.music, next.music) << d.name;
        }
    }
}

} // namespace
