#include "content/looks.hpp"
#include "platform/desktop/body_mesh.hpp"
#include "platform/desktop/view_cull.hpp"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <limits>

namespace {

using desktop::Bounds;
using eng::Vec3;

// A camera like the street's: at (0, 2, 10) looking down -z, 50 degrees high, 16:9, 0.1 to 200.
eng::Mat4 streetCamera() {
    const Vec3 eye{0.0f, 2.0f, 10.0f};
    const eng::Mat4 view = glm::scale(eng::Mat4{1.0f}, Vec3{-1.0f, 1.0f, 1.0f}) *
                           glm::lookAt(eye, eye + Vec3{0.0f, 0.0f, -1.0f}, Vec3{0.0f, 1.0f, 0.0f});
    return glm::perspective(glm::radians(50.0f), 16.0f / 9.0f, 0.1f, 200.0f) * view;
}

Bounds around(Vec3 centre, Vec3 half) {
    return {centre - half, centre + half};
}

} // namespace

TEST(ViewCull, ABoxIsDroppedOnlyWhenWhollyBeyondOneSide) {
    const eng::Mat4 clip = streetCamera();
    struct Case {
        const char* what;
        Bounds box;
        bool shows;
    };
    const Case cases[] = {
        {"in the middle", around({0, 1, 0}, Vec3{0.5f}), true},
        {"across the left edge", around({8.5f, 1, 0}, Vec3{1.0f}), true},
        {"past the left edge", around({40, 1, 0}, Vec3{1.0f}), false},
        {"past the right edge", around({-40, 1, 0}, Vec3{1.0f}), false},
        {"above the picture", around({0, 40, 0}, Vec3{1.0f}), false},
        {"below the picture", around({0, -40, 0}, Vec3{1.0f}), false},
        {"behind the camera", around({0, 2, 14}, Vec3{1.0f}), false},
        {"past the far plane", around({0, 2, -300}, Vec3{1.0f}), false},
        // Every corner out, but on different sides: the box spans the picture.
        {"a long beam from off left to off right", around({0, 1, 0}, {60.0f, 0.1f, 0.1f}), true},
        {"the ground under everything", around({0, -0.5f, 0}, {500.0f, 0.5f, 500.0f}), true},
        {"round the camera", around({0, 2, 10}, Vec3{3.0f}), true},
        {"from past the far plane to the middle", Bounds{{-1, 0, -300}, {1, 2, 0}}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(desktop::mayShow(clip, c.box), c.shows) << c.what;
    }
}

TEST(ViewCull, APosedBodyLiesWithinItsBoundsWhateverItsBonesDo) {
    // Bones turned, moved and stretched unevenly: every vertex, carried by its bone as the
    // shader carries it, must lie in the box.
    for (const desktop::BodyDetail detail : {desktop::BodyDetail::Full, desktop::BodyDetail::Street,
                                             desktop::BodyDetail::Shadow, desktop::BodyDetail::Crowd}) {
        const desktop::BodyMesh body = desktop::buildBodyMesh(content::fighterLook(2), detail);
        ASSERT_FALSE(body.vertices.empty());
        const desktop::PartSpheres parts = desktop::partSpheres(body);
        eng::BoneMatrices bones{};
        for (std::size_t b = 0; b < bones.size(); ++b) {
            const float t = static_cast<float>(b);
            eng::Mat4 m = glm::translate(eng::Mat4{1.0f}, Vec3{3.0f + 0.3f * t, 0.1f * t, -2.0f + 0.05f * t});
            m = glm::rotate(m, 0.7f * t, glm::normalize(Vec3{1.0f, 0.5f * t, -0.3f}));
            bones[b] = glm::scale(m, Vec3{1.0f + 0.04f * t, 0.8f, 1.3f - 0.03f * t});
        }
        const std::optional<Bounds> box = desktop::posedBounds(parts, bones);
        ASSERT_TRUE(box);
        std::size_t outside = 0;
        for (const desktop::BodyVertex& v : body.vertices) {
            const auto b = static_cast<std::size_t>(v.bone + 0.5f);
            const Vec3 p = Vec3(bones[b] * eng::Vec4(v.pos[0], v.pos[1], v.pos[2], 1.0f));
            const Vec3 slack{1e-4f};
            outside +=
                glm::any(glm::lessThan(p, box->lo - slack)) || glm::any(glm::greaterThan(p, box->hi + slack));
        }
        EXPECT_EQ(outside, 0u) << "detail " << static_cast<int>(detail);
        // And it is a body's box, not the street's.
        EXPECT_LT(glm::length(box->hi - box->lo), 12.0f);
    }
}

TEST(ViewCull, ABodyIsDrawnWhenItMayShowAndSkippedOnlyWhenItCannot) {
    const desktop::BodyMesh body =
        desktop::buildBodyMesh(content::enemyLook(0, 1), desktop::BodyDetail::Street);
    const desktop::PartSpheres parts = desktop::partSpheres(body);
    const eng::Mat4 clip = streetCamera();
    auto standingAt = [](float x) {
        eng::BoneMatrices bones;
        bones.fill(glm::translate(eng::Mat4{1.0f}, Vec3{x, 0.0f, 0.0f}));
        return bones;
    };
    EXPECT_TRUE(desktop::bodyMayShow(clip, parts, standingAt(0.0f)));
    EXPECT_FALSE(desktop::bodyMayShow(clip, parts, standingAt(40.0f)));
    // Its shadow, thrown 35 metres along the ground, reaches the picture though the body does not.
    const eng::Mat4 throwShadow = glm::translate(eng::Mat4{1.0f}, Vec3{-35.0f, 0.0f, 0.0f});
    EXPECT_TRUE(desktop::bodyMayShow(clip * throwShadow, parts, standingAt(40.0f)));
    // A pose gone wrong is left to the GL rather than guessed at.
    eng::BoneMatrices broken = standingAt(40.0f);
    for (eng::Mat4& bone : broken) {
        bone[3].x = std::numeric_limits<float>::quiet_NaN();
    }
    EXPECT_TRUE(desktop::bodyMayShow(clip, parts, broken));
    // A body with no parts has nothing to draw.
    desktop::PartSpheres none;
    none.fill(eng::Vec4(0.0f, 0.0f, 0.0f, -1.0f));
    EXPECT_FALSE(desktop::bodyMayShow(clip, none, standingAt(0.0f)));
}

// A box whose only corner in the picture is any one of its eight is still drawn. A camera turned
// and tilted makes the left side of its picture oblique to all three axes, so a box can reach in
// across it with a single corner; mirroring the world (and the camera with it) through the axes
// makes each of the eight corners in turn the one that reaches in.
TEST(ViewCull, ABoxReachingInWithOneCornerIsDrawnWhicheverCornerItIs) {
    const Vec3 eye{2.0f, 3.0f, 9.0f};
    const Vec3 fwd = glm::normalize(Vec3{-0.45f, -0.35f, -1.0f});
    const eng::Mat4 clip = glm::perspective(glm::radians(50.0f), 16.0f / 9.0f, 0.1f, 200.0f) *
                           glm::lookAt(eye, eye + fwd, Vec3{0.0f, 1.0f, 0.0f});
    // The left side as a plane: a point p shows on its side when dot(left, (p, 1)) >= 0.
    const eng::Mat4 rows = glm::transpose(clip);
    const eng::Vec4 left = rows[3] + rows[0];
    const Vec3 inward = Vec3(left) / glm::length(Vec3(left));
    const auto side = [&](Vec3 p) { return glm::dot(left, eng::Vec4(p, 1.0f)) / glm::length(Vec3(left)); };
    // A point 8 m ahead moved onto the left side, then a hair back in; the box grows from it away
    // from the picture along each axis, so its other seven corners lie outside that side.
    const Vec3 ahead = eye + fwd * 8.0f;
    for (const float margin : {0.02f, -0.02f}) {
        const Vec3 corner = ahead - inward * (side(ahead) - margin);
        const Vec3 away{inward.x > 0 ? -1.5f : 1.5f, inward.y > 0 ? -1.5f : 1.5f,
                        inward.z > 0 ? -1.5f : 1.5f};
        for (int flip = 0; flip < 8; ++flip) {
            const Vec3 s{(flip & 1) ? -1.0f : 1.0f, (flip & 2) ? -1.0f : 1.0f, (flip & 4) ? -1.0f : 1.0f};
            const eng::Mat4 mirrored = clip * glm::scale(eng::Mat4{1.0f}, s);
            const Vec3 a = s * corner;
            const Vec3 b = s * (corner + away);
            const Bounds box{glm::min(a, b), glm::max(a, b)};
            // A hair inside: drawn; a hair outside: every corner is beyond the left side.
            EXPECT_EQ(desktop::mayShow(mirrored, box), margin > 0.0f)
                << "mirrored " << flip << ", margin " << margin;
        }
    }
}
