#include "app/game.hpp"
#include "app/game_port.hpp"
#include "platform/desktop/session.hpp"
#include "services/ad_services.hpp"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

namespace {

struct Picture {
    int w = 0;
    int h = 0;
    std::vector<unsigned char> px;
    // The mean brightness (0..255) and how much it varies over a region given in fractions.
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

// Renders the scene after `frames` frames offscreen (after a touch when `touched`) and reads the
// picture back.
std::optional<Picture> shoot(const char* scene, int frames, bool touched = false) {
    const auto dir = std::filesystem::temp_directory_path() / ("kestrune-shot-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    app::GameConfig config;
    config.dataDir = dir;
    app::Game game(config);
    app::GamePort port(game.world());
    desktop::Session window(port);
    std::string why;
    if (!window.open(game.world(), true, false, why)) {
        ADD_FAILURE() << "no offscreen window: " << why;
        return std::nullopt;
    }
    game.boot();
    game.runFrame();
    game.world().loadScene(scene);
    for (int i = 0; i < frames; ++i) {
        game.runFrame();
    }
    if (touched) {
        // The on-screen controls show once the player has touched the screen.
        port.touchBegan(1, {640.0f, 360.0f});
        port.touchEnded(1, {640.0f, 360.0f});
    }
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
    std::filesystem::remove_all(dir);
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
