#include "app/game.hpp"
#include "app/game_port.hpp"
#include "engine/draw_list.hpp"
#include "engine/game_hooks.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "game_in_folder.hpp"
#include "platform/desktop/session.hpp"
#include "services/ad_services.hpp"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

namespace {

struct Picture {
    int w = 0;
    int h = 0;
    std::vector<unsigned char> px;
    // The mean brightness (0..255) and how much it varies over a region given in fractions.
    // The mean colour over a region given in fractions.
    std::array<double, 3> colour(double x0, double y0, double x1, double y1) const {
        std::array<double, 3> sum{0, 0, 0};
        int n = 0;
        for (int y = static_cast<int>(y0 * h); y < static_cast<int>(y1 * h); ++y) {
            for (int x = static_cast<int>(x0 * w); x < static_cast<int>(x1 * w); ++x) {
                const unsigned char* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
                for (int c = 0; c < 3; ++c) {
                    sum[c] += p[c];
                }
                ++n;
            }
        }
        for (double& v : sum) {
            v /= std::max(1, n);
        }
        return sum;
    }
    // Which pixels of a region stand out from a background colour: a silhouette.
    std::vector<bool> mask(double x0, double y0, double x1, double y1, std::array<int, 3> bg) const {
        std::vector<bool> m;
        for (int y = static_cast<int>(y0 * h); y < static_cast<int>(y1 * h); ++y) {
            for (int x = static_cast<int>(x0 * w); x < static_cast<int>(x1 * w); ++x) {
                const unsigned char* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
                m.push_back(std::abs(p[0] - bg[0]) + std::abs(p[1] - bg[1]) + std::abs(p[2] - bg[2]) > 40);
            }
        }
        return m;
    }
    std::pair<double, double> region(double x0, double y0, double x1, double y1) const {
        double sum = 0;
        double sq = 0;
        int n = 0;
        for (int y = static_cast<int>(y0 * h); y < static_cast<int>(y1 * h); ++y) {
            for (int x = static_cast<int>(x0 * w); x < static_cast<int>(x1 * w); ++x) {
                const unsigned char* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
                const double l = 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
                sum += l;
                sq += l * l;
                ++n;
            }
        }
        const double mean = sum / n;
        return {mean, std::sqrt(std::max(0.0, sq / n - mean * mean))};
    }
};

// The game's side of the seam with the backdrop left out, so that a person stands on the plain
// clear colour and its outline can be read off the picture.
class PlainHooks final : public app::GamePort {
public:
    using app::GamePort::GamePort;
    void buildFrame(eng::DrawList& out, double fps) override {
        app::GamePort::buildFrame(out, fps);
        if (!keepStreet) {
            out.props.clear();
            out.scene = eng::DrawScene{};
            out.background = eng::DrawList{}.background;
        }
        if (dress) {
            dress(out);
        }
    }
    // What the picture gets on the plain backdrop instead of the street, if anything.
    std::function<void(eng::DrawList&)> dress;
    // The street kept as dressed, for `dress` to take things out of.
    bool keepStreet = false;
};

// Renders the scene after `frames` frames offscreen (after a touch when `touched`) and reads the
// picture back.
std::optional<Picture> shoot(const char* scene, int frames, bool touched = false,
                             const std::function<void(app::Game&)>& before = {}, bool plain = false,
                             const std::function<void(eng::DrawList&)>& dress = {}, int width = 1280,
                             int height = 720, bool keepStreet = false) {
    testwindow::GameInFolder g("shot");
    app::Game& game = g.game;
    app::GamePort& port = g.port;
    const std::filesystem::path& dir = g.dir.path();
    PlainHooks plainHooks(game.world());
    plainHooks.dress = dress;
    plainHooks.keepStreet = keepStreet;
    desktop::Session window(plain ? static_cast<eng::GameHooks&>(plainHooks) : port);
    std::string why;
    if (!window.open(game.world(), true, false, why, width, height)) {
        ADD_FAILURE() << "no offscreen window: " << why;
        return std::nullopt;
    }
    game.boot();
    game.runFrame();
    game.world().loadScene(scene);
    if (before) {
        game.runFrame();
        before(game);
    }
    for (int i = 0; i < frames; ++i) {
        game.runFrame();
    }
    if (touched) {
        // The on-screen controls show once the player has touched the screen.
        port.touchBegan(1, {640.0f, 360.0f});
        port.touchEnded(1, {640.0f, 360.0f});
    }
    port.windowResized(width, height);
    // The HUD is laid out for the window the frame after it is first seen.
    window.render(game.world(), 0.0);
    window.render(game.world(), 0.0);
    const auto file = dir / "shot.png";
    EXPECT_TRUE(window.screenshot(file));
    Picture p;
    int comp = 0;
    unsigned char* data = stbi_load(file.c_str(), &p.w, &p.h, &comp, 4);
    if (!data) {
        ADD_FAILURE() << "cannot read " << file;
        return std::nullopt;
    }
    p.px.assign(data, data + static_cast<std::size_t>(p.w) * p.h * 4);
    stbi_image_free(data);
    return p;
}

} // namespace

TEST(Screenshot, TheMainMenuShowsItsTitleAndButtons) {
    auto p = shoot("MainMenu", 30);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->w, 1280);
    EXPECT_EQ(p->h, 720);
    // The title is bright writing on the dark backdrop; the play button is a bright block.
    EXPECT_GT(p->region(0.35, 0.05, 0.65, 0.16).second, 30.0);
    EXPECT_GT(p->region(0.42, 0.72, 0.58, 0.80).first, 80.0);
    EXPECT_LT(p->region(0.25, 0.3, 0.4, 0.5).first, 60.0);
}

TEST(Screenshot, ALevelShowsTheStreetUnderItsHud) {
    auto p = shoot("1", 60, true);
    ASSERT_TRUE(p);
    // The HUD bar across the top, the street in the lower half, the touch buttons at the right.
    EXPECT_GT(p->region(0.45, 0.01, 0.55, 0.1).second, 20.0); // the time, written on the bar
    EXPECT_GT(p->region(0.3, 0.6, 0.7, 0.9).first, 40.0);     // lit asphalt, not the clear colour
    EXPECT_GT(p->region(0.75, 0.65, 0.95, 0.95).first, 70.0);
}

// A window taller than wide: the street reaches its bottom, the touch controls over it, and no
// band of the backdrop's plain colour is left below the picture.
TEST(Screenshot, ATallWindowIsFilledToItsBottom) {
    auto p = shoot("1", 60, true, {}, false, {}, 405, 720);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->w, 405);
    EXPECT_EQ(p->h, 720);
    const eng::Vec4 plain = eng::DrawList{}.background;
    for (const double top : {0.82, 0.91}) {
        const auto band = p->colour(0.0, top, 1.0, top + 0.09);
        double off = 0.0;
        for (int c = 0; c < 3; ++c) {
            off += std::abs(band[c] - plain[c] * 255.0);
        }
        EXPECT_GT(off, 30.0) << "the band from " << top << " down is the plain backdrop";
        EXPECT_GT(p->region(0.0, top, 1.0, top + 0.09).second, 8.0)
            << "the band from " << top << " down is flat";
    }
}

TEST(Screenshot, EachDistrictLooksItsOwnAndItsHudStaysReadable) {
    const char* levels[] = {"1", "5", "9", "13", "17"};
    std::vector<std::array<double, 3>> looks;
    for (const char* level : levels) {
        auto p = shoot(level, 30);
        ASSERT_TRUE(p);
        // Not black, not flat: a lit street with something on it.
        const auto [mean, spread] = p->region(0.0, 0.12, 1.0, 1.0);
        EXPECT_GT(mean, 18.0) << "level " << level;
        EXPECT_GT(spread, 10.0) << "level " << level;
        // The time on the HUD bar reads over every street.
        EXPECT_GT(p->region(0.45, 0.01, 0.55, 0.1).second, 20.0) << "level " << level;
        looks.push_back(p->colour(0.0, 0.12, 1.0, 0.6));
    }
    for (std::size_t a = 0; a < looks.size(); ++a) {
        for (std::size_t b = a + 1; b < looks.size(); ++b) {
            double d = 0;
            for (int c = 0; c < 3; ++c) {
                d += std::abs(looks[a][c] - looks[b][c]);
            }
            EXPECT_GT(d, 12.0) << "levels " << levels[a] << " and " << levels[b] << " look alike";
        }
    }
}

TEST(Screenshot, EachFighterHasASilhouetteOfItsOwn) {
    std::vector<std::vector<bool>> shapes;
    for (int i = 0; i < 5; ++i) {
        auto p = shoot(
            "CharacterSelection", 40, false,
            [i](app::Game& game) {
                for (int k = 0; k < i; ++k) {
                    if (eng::Button* next = game.world().ui().findButton("nextcharacter", std::nullopt)) {
                        game.world().ui().queuePress(next);
                    }
                    game.runFrame();
                }
            },
            true);
        ASSERT_TRUE(p);
        // The fighter stands in the middle, over the plain backdrop.
        auto m = p->mask(0.4, 0.33, 0.6, 0.64, {25, 28, 41});
        const auto filled = std::count(m.begin(), m.end(), true);
        EXPECT_GT(filled, static_cast<long>(m.size() / 20)) << "fighter " << i << " is not on screen";
        shapes.push_back(std::move(m));
    }
    for (std::size_t a = 0; a < shapes.size(); ++a) {
        for (std::size_t b = a + 1; b < shapes.size(); ++b) {
            std::size_t differ = 0;
            std::size_t any = 0;
            for (std::size_t k = 0; k < shapes[a].size(); ++k) {
                differ += shapes[a][k] != shapes[b][k];
                any += shapes[a][k] || shapes[b][k];
            }
            EXPECT_GT(static_cast<double>(differ) / static_cast<double>(std::max<std::size_t>(1, any)), 0.15)
                << "fighters " << a << " and " << b << " have the same outline";
        }
    }
}

TEST(Screenshot, ABoxShowsTheSameFromEitherHandOfItsPlacement) {
    // Solid boxes have their far faces culled; one placed mirrored (a negative size) must keep
    // its near faces, not lose them to the culling.
    std::vector<std::size_t> filled;
    std::vector<std::array<double, 3>> colours;
    for (const float flip : {1.0f, -1.0f}) {
        auto p = shoot("1", 2, false, {}, true, [flip](eng::DrawList& out) {
            out.units.clear();
            out.ui.clear();
            // At the camera's height, so its shadow falls below the part of the picture measured.
            eng::Vec3 ahead = out.camera.eye + out.camera.rotation * eng::kForward * 6.0f;
            ahead.y = out.camera.eye.y;
            eng::DrawProp box;
            box.center = ahead;
            box.size = {1.5f * flip, 1.5f, 1.5f};
            box.color = {0.9f, 0.2f, 0.2f, 1.0f};
            out.props.push_back(box);
        });
        ASSERT_TRUE(p);
        const auto m = p->mask(0.3, 0.3, 0.7, 0.7, {25, 28, 41});
        filled.push_back(static_cast<std::size_t>(std::count(m.begin(), m.end(), true)));
        // Inside out it would show its far faces, lit from the other side: the same outline in
        // other shades.
        colours.push_back(p->colour(0.3, 0.3, 0.7, 0.7));
    }
    for (std::size_t c = 0; c < 3; ++c) {
        EXPECT_NEAR(colours[1][c], colours[0][c], 1.0) << "channel " << c;
    }
    EXPECT_GT(filled[0], 1000u) << "the box is not in the picture";
    EXPECT_NEAR(static_cast<double>(filled[1]), static_cast<double>(filled[0]),
                0.02 * static_cast<double>(filled[0]));
}

TEST(Screenshot, EveryDistrictsGroundAndWallsShowTheirSurfaceNotOneColour) {
    // The street alone: no people, effects, canvas, foreground or pools of light over it, so
    // what varies in a patch of ground or wall is the surface's own pattern.
    const auto streetAlone = [](eng::DrawList& out) {
        out.units.clear();
        out.effects.clear();
        out.ui.clear();
        std::erase_if(out.props, [](const eng::DrawProp& p) {
            return p.kind == eng::PropKind::Foreground || p.kind == eng::PropKind::Glow;
        });
    };
    for (const char* level : {"1", "5", "9", "13", "17"}) {
        auto p = shoot(level, 2, false, {}, true, streetAlone, 1280, 720, true);
        ASSERT_TRUE(p);
        // The ground in front of the fight, and the wall at the street's start on the left: how
        // much a pixel varies there against how bright the patch is. Drawn in one colour they
        // measure 0 and under 0.055 (the light and the haze vary a little over a wall).
        struct Patch {
            const char* what;
            std::array<double, 4> area;
            double least;
        };
        for (const Patch& patch :
             {Patch{"ground", {0.3, 0.82, 0.7, 0.97}, 0.03}, Patch{"wall", {0.03, 0.35, 0.12, 0.55}, 0.08}}) {
            const auto& a = patch.area;
            const auto [mean, spread] = p->region(a[0], a[1], a[2], a[3]);
            EXPECT_GT(spread / std::max(mean, 1.0), patch.least)
                << "the " << patch.what << " of level " << level;
        }
    }
}
