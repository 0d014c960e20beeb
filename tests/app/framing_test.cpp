#include "app/banner.hpp"
#include "app/framing.hpp"
#include "brawler/enemy_ai.hpp"
#include "brawler/enemy_roster.hpp"
#include "brawler/health_system.hpp"
#include "brawler/wave_mechanics.hpp"
#include "content/districts.hpp"
#include "engine/draw_list.hpp"
#include "game_seam.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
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

namespace {

bool showsGo(const eng::DrawList& f) {
    return std::any_of(f.ui.begin(), f.ui.end(), [](const eng::UiItem& i) {
        return i.shape == eng::UiShape::Text && i.text == app::kGoCue;
    });
}

TEST_F(Framing, GoShowsWhileTheNextWaveWaitsAheadAndGoesWhenItComesIn) {
    // Level 2 has two waves; the fighter stands in the first.
    run("scene 2\nframes 10\n");
    auto* waves = game_->world().findOfType<WaveMechanics>();
    ASSERT_TRUE(waves);
    ASSERT_GE(waves->EnemyWaves.size(), 2u);
    EXPECT_FALSE(showsGo(frame())) << "the first wave is on";
    run("defeat wave\nframes 2\n");
    ASSERT_FALSE(waves->waveStarted(1));
    EXPECT_TRUE(showsGo(frame())) << "nobody on screen and no cue";
    // Walking up the street: the cue stays until the next wave comes in, then goes.
    run("hold Right\n");
    for (int step = 0; step < 100 && !waves->waveStarted(1); ++step) {
        EXPECT_TRUE(showsGo(frame())) << "step " << step;
        run("frames 6\n");
    }
    ASSERT_TRUE(waves->waveStarted(1)) << "the fighter never reached the next wave";
    run("release Right\nframes 2\n");
    EXPECT_FALSE(showsGo(frame()));
}

// An enemy marked in reach is one the fighter's opening kick (its longest first blow) lands on,
// and one not marked is not; turned away, nobody is in reach.
TEST_F(Framing, TheEnemyMarkedInReachIsTheOneABlowLands) {
    run("scene 5\nframes 10\nenemies off\n");
    auto marked = [&] {
        std::vector<eng::Vec3> at;
        for (const eng::DrawUnit& u : frame().units) {
            if (u.mark == eng::UnitMark::InReach) {
                at.push_back(u.feet);
            }
        }
        return at;
    };
    const eng::DrawList& first = frame();
    ASSERT_EQ(std::count_if(first.units.begin(), first.units.end(),
                            [](const eng::DrawUnit& u) { return u.mark == eng::UnitMark::Fighter; }),
              1);
    run("hold Right\n");
    for (int step = 0; step < 60 && marked().empty(); ++step) {
        run("frames 3\n");
    }
    run("release Right\nframes 1\n");
    const std::vector<eng::Vec3> inReach = marked();
    ASSERT_FALSE(inReach.empty()) << "the fighter walked into the crowd and nobody was in reach";
    auto healthAt = [&] {
        std::vector<std::pair<eng::Vec3, int>> hp;
        for (EnemyAI* e : game_->world().service<EnemyManager>().activeEnemies()) {
            hp.emplace_back(e->object().position(), e->object().get<HealthSystem>()->CurrentHp);
        }
        return hp;
    };
    const auto before = healthAt();
    run("tap Kick\nframes 30\n");
    const auto after = healthAt();
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        const bool wasMarked = std::any_of(inReach.begin(), inReach.end(), [&](const eng::Vec3& m) {
            return glm::distance(m, before[i].first) < 0.05f;
        });
        EXPECT_EQ(after[i].second < before[i].second, wasMarked)
            << "enemy " << i << " at " << before[i].first.x << "," << before[i].first.z << " fighter at "
            << runner_->dump()["fighter"].dump();
    }
    // Facing away, the blow would reach nobody.
    run("tap Left\nframes 20\n");
    EXPECT_TRUE(marked().empty());
}

} // namespace

namespace {

// The shapes behind the fight, blind to colour: how much of the street's length stands how tall,
// as a share of it at each metre of height, from the props behind the fighting line.
std::vector<double> heightProfile(const eng::DrawList& f) {
    std::vector<double> bins(32, 0.0);
    double total = 0.0;
    for (const eng::DrawProp& p : f.props) {
        const bool solid = p.kind == eng::PropKind::Box || p.kind == eng::PropKind::Facade ||
                           p.kind == eng::PropKind::Window || p.kind == eng::PropKind::Lamp;
        if (!solid || p.center.z > -4.5f || std::fabs(p.center.x - f.camera.eye.x) > 15.0f) {
            continue;
        }
        const float top = p.center.y + std::fabs(p.size.y) * 0.5f;
        const auto bin = static_cast<std::size_t>(std::clamp(top, 0.0f, 31.0f));
        const double width = std::min(std::fabs(p.size.x), 30.0f);
        bins[bin] += width;
        total += width;
    }
    for (double& b : bins) {
        b = total > 0.0 ? b / total : 0.0;
    }
    return bins;
}

TEST_F(Framing, EachDistrictsStreetStandsInShapesOfItsOwn) {
    std::vector<std::vector<double>> profiles;
    for (int i = 0; i < content::districtCount(); ++i) {
        run("scene " + std::to_string(content::district(i).firstLevel) + "\nframes 2\n");
        profiles.push_back(heightProfile(frame()));
    }
    for (std::size_t a = 0; a < profiles.size(); ++a) {
        for (std::size_t b = a + 1; b < profiles.size(); ++b) {
            double apart = 0.0;
            for (std::size_t k = 0; k < profiles[a].size(); ++k) {
                apart += std::fabs(profiles[a][k] - profiles[b][k]);
            }
            // 0 for the same shapes in other colours, 2 for none in common; one template of
            // facades, kerb and lamps for all, with each district's few props, came to 0.4.
            EXPECT_GT(apart, 0.85) << content::district(static_cast<int>(a)).name << " and "
                                   << content::district(static_cast<int>(b)).name << ": " << apart;
        }
    }
}

} // namespace
