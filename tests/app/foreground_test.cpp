#include "app/framing.hpp"
#include "app/replay.hpp"
#include "content/districts.hpp"
#include "engine/draw_list.hpp"
#include "game_seam.hpp"

#include <algorithm>
#include <cstdint>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

class Seam : public testseam::GameSeam {
public:
    explicit Seam(const std::string& tag) : GameSeam(tag) {}
    using GameSeam::frame;
    using GameSeam::game_;
    using GameSeam::run;
};

// The fight of a street: walk into it, punch, kick and turn, a frame at a time.
const char* const kFight = "hold Right\nseconds 1.5\nrelease Right\ntap Punch\nseconds 0.4\ntap Kick\n"
                           "seconds 0.4\nhold Left\nseconds 1.2\nrelease Left\ntap Punch\nseconds 0.5\n";

std::vector<std::string> frameSteps() {
    // The fight's lines, each `seconds` cut into single frames so a list can be built between.
    std::vector<std::string> steps;
    std::string line;
    for (const char* c = kFight; *c; ++c) {
        if (*c != '\n') {
            line += *c;
            continue;
        }
        if (line.rfind("seconds ", 0) == 0) {
            const int frames = static_cast<int>(std::stod(line.substr(8)) * 60.0 + 0.5);
            steps.insert(steps.end(), static_cast<std::size_t>(frames), "frames 1");
        } else {
            steps.push_back(line);
        }
        line.clear();
    }
    return steps;
}

// The first street of every district.
std::vector<int> firstStreets() {
    std::vector<int> levels;
    for (int i = 0; i < content::districtCount(); ++i) {
        levels.push_back(content::district(i).firstLevel);
    }
    return levels;
}

std::size_t foregroundPieces(const eng::DrawList& f) {
    return static_cast<std::size_t>(std::count_if(f.props.begin(), f.props.end(), [](const eng::DrawProp& p) {
        return p.kind == eng::PropKind::Foreground;
    }));
}

// A box's bounds in the wide picture, projected here from its corners.
std::optional<eng::Rect> projected(const eng::DrawCamera& camera, const eng::DrawProp& p) {
    const eng::Mat4 vp = eng::viewProjection(camera, app::kWidePicture);
    eng::Rect r{{2.0f, 2.0f}, {-2.0f, -2.0f}};
    for (float sx : {-0.5f, 0.5f}) {
        for (float sy : {-0.5f, 0.5f}) {
            for (float sz : {-0.5f, 0.5f}) {
                const eng::Vec4 c = vp * eng::Vec4(p.center + p.size * eng::Vec3{sx, sy, sz}, 1.0f);
                if (c.w <= 0.0f) {
                    return std::nullopt;
                }
                const eng::Vec2 at{c.x / c.w * 0.5f + 0.5f, 0.5f - c.y / c.w * 0.5f};
                r.min = glm::min(r.min, at);
                r.max = glm::max(r.max, at);
            }
        }
    }
    return r;
}

float overlap(const eng::Rect& a, const eng::Rect& b) {
    const float w = std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x);
    const float h = std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y);
    return w > 0.0f && h > 0.0f ? w * h : 0.0f;
}

TEST(Foreground, BuildingItEveryFrameLeavesTheGameAsItWas) {
    // The same fight played twice: once with a picture built every frame, its foreground in it,
    // once with none. The state hash must not tell them apart.
    for (int level : firstStreets()) {
        std::uint64_t hashes[2] = {0, 0};
        std::size_t pieces = 0;
        for (int drawn = 0; drawn < 2; ++drawn) {
            Seam seam("foreground-hash");
            seam.run("scene " + std::to_string(level) + "\nframes 2\n");
            for (const std::string& step : frameSteps()) {
                seam.run(step + "\n");
                if (drawn) {
                    pieces = std::max(pieces, foregroundPieces(seam.frame()));
                }
            }
            hashes[drawn] = app::stateHash(seam.game_->world());
        }
        EXPECT_GT(pieces, 3u) << "level " << level << " has no foreground to test";
        EXPECT_EQ(hashes[0], hashes[1]) << "level " << level;
    }
}

TEST(Foreground, NeverCoversTheFighterOrAnEnemyInReachBeyondATenth) {
    // Summed over every piece: the share of the person's drawn bounds it covers, times how much
    // of it shows there (a sum, so pieces on top of each other count twice).
    int crossings = 0;
    for (int level : firstStreets()) {
        Seam seam("foreground-cover");
        seam.run("scene " + std::to_string(level) + "\nframes 2\n");
        float worst = 0.0f;
        for (const std::string& step : frameSteps()) {
            seam.run(step + "\n");
            const eng::DrawList& f = seam.frame();
            for (const eng::DrawUnit& u : f.units) {
                if (u.mark != eng::UnitMark::Fighter && u.mark != eng::UnitMark::InReach) {
                    continue;
                }
                const auto person = app::screenBounds(f.camera, u, app::kWidePicture);
                ASSERT_TRUE(person);
                const float area = std::max(1e-6f, person->size().x * person->size().y);
                float covered = 0.0f;
                for (const eng::DrawProp& p : f.props) {
                    const auto r =
                        p.kind == eng::PropKind::Foreground ? projected(f.camera, p) : std::nullopt;
                    const float share = r ? overlap(*r, *person) / area : 0.0f;
                    crossings += share > 0.02f;
                    covered += share * p.color.w;
                }
                worst = std::max(worst, covered);
            }
        }
        EXPECT_LT(worst, 0.1f) << "level " << level;
    }
    // Pieces did pass over the people; the rule was put to the test.
    EXPECT_GT(crossings, 20);
}

} // namespace
