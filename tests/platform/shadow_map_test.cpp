// The key light's shadow maps through the real window and renderer: a person's shadow falls on a
// box beside it (where the shadows pressed on the ground cannot reach), the lit faces keep their
// light, and the ground under the shadow darkens once, not twice.
#include "app/game.hpp"
#include "app/game_port.hpp"
#include "engine/draw_list.hpp"
#include "engine/world.hpp"
#include "game_in_folder.hpp"
#include "platform/desktop/gl_renderer.hpp"
#include "platform/desktop/session.hpp"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <stb_image.h>
#include <unistd.h>
#include <vector>

namespace {

using Quality = desktop::GlRenderer::Quality;

struct Shot {
    int w = 0;
    int h = 0;
    std::vector<unsigned char> px;
    eng::Mat4 clip{1.0f};
    // Mean brightness (0..255) of the pixels within `r` of where world point `at` shows.
    double around(eng::Vec3 at, int r = 6) const {
        const eng::Vec4 c = clip * eng::Vec4(at, 1.0f);
        const int cx = static_cast<int>((c.x / c.w * 0.5f + 0.5f) * static_cast<float>(w));
        const int cy = static_cast<int>((0.5f - c.y / c.w * 0.5f) * static_cast<float>(h));
        double sum = 0.0;
        int n = 0;
        for (int y = std::max(0, cy - r); y <= std::min(h - 1, cy + r); ++y) {
            for (int x = std::max(0, cx - r); x <= std::min(w - 1, cx + r); ++x) {
                const unsigned char* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
                sum += 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
                ++n;
            }
        }
        return n ? sum / n : -1.0;
    }
};

// Level 1's light and the fighter as the game poses it, in a small street of our own: a plain
// ground and `props`, seen from `camera` (set from the fighter's feet).
class FixtureHooks final : public app::GamePort {
public:
    using app::GamePort::GamePort;
    void buildFrame(eng::DrawList& out, double fps) override {
        app::GamePort::buildFrame(out, fps);
        std::erase_if(out.units, [](const eng::DrawUnit& u) { return u.mark != eng::UnitMark::Fighter; });
        out.effects.clear();
        out.ui.clear();
        out.props.clear();
        out.scene.sky = false;
        out.scene.fogMax = 0.0f;
        if (!out.units.empty()) {
            fighter = out.units.front();
            eng::DrawProp ground;
            ground.center = {fighter.feet.x, -0.5f, fighter.feet.z};
            ground.size = {40.0f, 1.0f, 40.0f};
            ground.color = {0.55f, 0.55f, 0.55f, 1.0f};
            out.props.push_back(ground);
            for (eng::DrawProp p : props) {
                p.center += eng::Vec3{fighter.feet.x, 0.0f, fighter.feet.z};
                out.props.push_back(p);
            }
            out.camera = camera(fighter.feet);
        }
    }
    std::vector<eng::DrawProp> props;
    std::function<eng::DrawCamera(eng::Vec3)> camera;
    eng::DrawUnit fighter;
};

// The fixture drawn at `quality` after the level has run a second (the fighter standing).
std::optional<Shot> shoot(const Quality& quality, const std::vector<eng::DrawProp>& props,
                          const std::function<eng::DrawCamera(eng::Vec3)>& camera, eng::DrawUnit* fighter) {
    testwindow::GameInFolder g("keymap");
    app::Game& game = g.game;
    const std::filesystem::path& dir = g.dir.path();
    FixtureHooks hooks(game.world());
    hooks.props = props;
    hooks.camera = camera;
    desktop::Session window(hooks);
    std::string why;
    if (!window.open(game.world(), true, false, why, 1280, 720)) {
        ADD_FAILURE() << "no offscreen window: " << why;
        return std::nullopt;
    }
    g.bootInto("1", 60);
    // The first picture takes the player's settings; the quality asked for is held after it.
    window.render(game.world(), 0.0);
    window.renderer()->setQuality(quality);
    window.render(game.world(), 0.0);
    const auto file = dir / "shot.png";
    EXPECT_TRUE(window.screenshot(file));
    Shot s;
    int comp = 0;
    unsigned char* data = stbi_load(file.c_str(), &s.w, &s.h, &comp, 4);
    if (!data) {
        ADD_FAILURE() << "cannot read " << file;
        return std::nullopt;
    }
    s.px.assign(data, data + static_cast<std::size_t>(s.w) * s.h * 4);
    stbi_image_free(data);
    s.clip = eng::viewProjection(hooks.camera(hooks.fighter.feet),
                                 static_cast<float>(s.w) / static_cast<float>(s.h));
    *fighter = hooks.fighter;
    return s;
}

// Where a point's shadow falls on a level face `height` up (the ground's shadows press along the
// same key light).
eng::Vec3 shadowOn(eng::Vec3 p, float height) {
    const eng::Vec3 onGround =
        eng::Vec3(desktop::GlRenderer::groundShadow() * eng::Vec4(p - eng::Vec3{0.0f, height, 0.0f}, 1.0f));
    return {onGround.x, height, onGround.z};
}

// Seen from high up in front, so what stands beside the person shows beside it.
eng::DrawCamera fromAbove(eng::Vec3 feet) {
    eng::DrawCamera c;
    c.eye = feet + eng::Vec3{0.2f, 6.5f, 3.0f};
    c.rotation = eng::lookRotation(feet + eng::Vec3{0.2f, 0.0f, -0.6f} - c.eye);
    c.fovDegrees = 40.0f;
    return c;
}

TEST(ShadowMaps, APersonsShadowFallsOnTheBoxBesideItAndLitFacesKeepTheirLight) {
    // A low counter on the side the shadows fall.
    constexpr float kTop = 0.45f;
    eng::DrawProp counter;
    counter.center = {1.0f, kTop * 0.5f, -1.1f};
    counter.size = {1.6f, kTop, 1.4f};
    counter.color = {0.8f, 0.78f, 0.72f, 1.0f};
    Quality on;
    on.shadowMaps = true;
    eng::DrawUnit fighter;
    const auto withMaps = shoot(on, {counter}, fromAbove, &fighter);
    const auto without = shoot(Quality{}, {counter}, fromAbove, &fighter);
    ASSERT_TRUE(withMaps && without);
    const eng::Vec3 feet = fighter.feet;
    // The chest's shadow on the counter's top, and a corner of the top and a patch of ground in
    // the light.
    const eng::Vec3 onTop = shadowOn(feet + eng::Vec3{0.0f, 0.72f * fighter.look.height, 0.0f}, kTop);
    ASSERT_GT(onTop.x, feet.x + 0.3f) << "the fixture's shadow misses the counter";
    const eng::Vec3 topLit = feet + eng::Vec3{1.65f, kTop, -0.55f};
    const eng::Vec3 groundLit = feet + eng::Vec3{-1.2f, 0.0f, -0.4f};
    for (const auto* s : {&*withMaps, &*without}) {
        ASSERT_GT(s->around(topLit), 60.0) << "the counter is not in the picture";
    }
    // With the maps the chest's shadow darkens the counter's top; without them it cannot.
    EXPECT_LT(withMaps->around(onTop), 0.8 * withMaps->around(topLit));
    EXPECT_GT(without->around(onTop), 0.95 * without->around(topLit));
    // What is lit stays lit: no speckles of a face shadowing itself.
    for (const eng::Vec3 lit : {topLit, groundLit}) {
        EXPECT_NEAR(withMaps->around(lit, 20), without->around(lit, 20), 0.03 * without->around(lit, 20));
    }
}

TEST(ShadowMaps, TheGroundUnderAPersonsShadowDarkensOnceNotTwice) {
    Quality on;
    on.shadowMaps = true;
    eng::DrawUnit fighter;
    const auto withMaps = shoot(on, {}, fromAbove, &fighter);
    const auto without = shoot(Quality{}, {}, fromAbove, &fighter);
    ASSERT_TRUE(withMaps && without);
    const eng::Vec3 feet = fighter.feet;
    const eng::Vec3 onGround = shadowOn(feet + eng::Vec3{0.0f, 0.55f * fighter.look.height, 0.0f}, 0.0f);
    const eng::Vec3 groundLit = feet + eng::Vec3{-1.2f, 0.0f, -0.4f};
    // Both darken it, about alike: the pressed shadow drawn as well would darken it again.
    const double dark = withMaps->around(onGround) / withMaps->around(groundLit);
    const double pressed = without->around(onGround) / without->around(groundLit);
    EXPECT_LT(dark, 0.85);
    EXPECT_LT(pressed, 0.85);
    EXPECT_NEAR(dark, pressed, 0.15);
}

// The map follows the camera along the street a whole texel at a time, so a point of the street
// stays on the same spot of its texel however little the camera moves: the shadows' edges hold
// still instead of crawling.
TEST(ShadowMaps, TheMapFollowsTheCameraAWholeTexelAtATime) {
    constexpr float kTexels = static_cast<float>(desktop::GlRenderer::kKeyMapTexels);
    const eng::Vec3 point{11.3f, 0.4f, -1.7f};
    const auto texel = [&](float along) {
        eng::DrawCamera c;
        c.eye = {10.0f + along, 2.3f, 7.0f};
        c.rotation = eng::lookRotation(eng::Vec3{0.0f, -0.3f, -1.0f});
        const eng::Vec4 q = desktop::GlRenderer::keyLightClip(c) * eng::Vec4(point, 1.0f);
        return (eng::Vec2(q) * 0.5f + 0.5f) * kTexels;
    };
    const eng::Vec2 first = texel(0.0f);
    const eng::Vec2 within = glm::fract(first);
    for (const float along : {0.004f, 0.013f, 0.02f, 0.37f, 1.0f, 3.3f}) {
        const eng::Vec2 t = texel(along);
        EXPECT_NEAR(glm::fract(t.x + 0.5f - within.x), 0.5f, 1e-2f) << along;
        EXPECT_NEAR(glm::fract(t.y + 0.5f - within.y), 0.5f, 1e-2f) << along;
    }
    // It does follow: three metres along, the point has moved across the map by about as many
    // metres of texels (some 2.5 cm each), and it is still in it.
    const eng::Vec2 moved = texel(3.3f) - first;
    EXPECT_GT(glm::length(moved), 80.0f);
    for (const float along : {0.0f, 3.3f}) {
        const eng::Vec2 t = texel(along);
        EXPECT_TRUE(t.x > 0.0f && t.x < kTexels && t.y > 0.0f && t.y < kTexels) << along;
    }
}

} // namespace
