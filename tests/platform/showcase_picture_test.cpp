#include "app/game.hpp"
#include "app/game_port.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "game_in_folder.hpp"
#include "platform/desktop/session.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::vector<unsigned char> shot(desktop::Session& window, const std::filesystem::path& file) {
    EXPECT_TRUE(window.screenshot(file));
    int w = 0;
    int h = 0;
    int comp = 0;
    unsigned char* data = stbi_load(file.c_str(), &w, &h, &comp, 4);
    if (!data) {
        ADD_FAILURE() << "cannot read " << file;
        return {};
    }
    std::vector<unsigned char> px(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    return px;
}

std::size_t differing(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    if (a.size() != b.size()) {
        return a.size() + b.size();
    }
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size(); i += 4) {
        n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2] ? 1 : 0;
    }
    return n;
}

// The main menu's fighter on show breathes and sways round: each picture of it is drawn only
// round it, over the one before. After many such pictures, what the window shows is the
// picture drawn whole, to the pixel: nothing of the fighter's old places, its shadow, the
// buttons or titles near it is left behind or lost.
TEST(ShowcasePicture, DrawnOnlyRoundTheFighterItIsThePictureDrawnWhole) {
    testwindow::GameInFolder g("showcase");
    app::Game& game = g.game;
    const std::filesystem::path& dir = g.dir.path();
    desktop::Session window(g.port);
    std::string why;
    ASSERT_TRUE(window.open(game.world(), true, false, why)) << why;
    g.bootInto("MainMenu", 30);
    // Every change of the showcase is drawn, however soon after the last.
    window.setShowcaseRate(1e12);
    window.render(game.world(), 0.0);
    const std::vector<unsigned char> first = shot(window, dir / "first.png");
    for (int i = 0; i < 40; ++i) {
        game.runFrame(eng::secondsToTicks(0.05));
        window.render(game.world(), 0.0);
    }
    EXPECT_GE(window.partlyDrawn(), 30u) << "the showcase was drawn whole";
    const std::vector<unsigned char> parts = shot(window, dir / "parts.png");
    EXPECT_GT(differing(parts, first), 500u) << "the fighter did not move";
    window.setPartPictures(false);
    window.render(game.world(), 0.0);
    const std::vector<unsigned char> whole = shot(window, dir / "whole.png");
    EXPECT_EQ(differing(parts, whole), 0u);
}

} // namespace
