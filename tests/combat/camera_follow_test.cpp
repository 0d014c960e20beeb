/*
 * Moves tagged players about, runs single frames of the world and checks where the camera ends up:
 * placed at once on the first frame, eased and clamped afterwards.
 */
#include "combat/camera_follow.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"

#include <gtest/gtest.h>

namespace {
// The camera's x is held between MaxRight below and MinLeft above, so -100 and 100 leave it free
// near the origin.
struct Street {
    eng::World world;
    eng::Object& cam = world.create("cam");
    CameraFollow& follow = cam.add<CameraFollow>();
    eng::Object& a = world.create("a");
    Street() {
        a.setTag("Player");
        follow.MinLeft = 100.0f;
        follow.MaxRight = -100.0f;
    }
};
} // namespace

TEST(CameraFollow, PlacesAtOnceThenEasesPerAxisWithinItsLimits) {
    Street s;
    s.a.setPosition({3, 0, 0});
    s.world.runFrame();
    EXPECT_EQ(s.cam.position(), (eng::Vec3{3, 2, 10}));
    // Looking along -Z, pitched down a little.
    const eng::Vec3 fwd = s.cam.forward();
    EXPECT_LT(fwd.z, -0.99f);
    EXPECT_LT(fwd.y, 0.0f);

    s.cam.setPosition({0, 2, 10});
    s.a.setPosition({5, 0, 0});
    s.world.runFrame(eng::kTicksPerSecond / 10); // dt = 0.1
    // A step of 0.1 s closes three tenths of the gap: 0 + 0.3 * 5 = 1.5.
    EXPECT_NEAR(s.cam.position().x, 1.5f, 1e-4f);

    s.follow.MinLeft = 1.0f;
    s.world.runFrame(eng::kTicksPerSecond / 10);
    EXPECT_EQ(s.cam.position().x, 1.0f);
    s.follow.MaxRight = 3.0f;                    // crossing limits: the lower one wins
    s.world.runFrame(eng::kTicksPerSecond / 10); // eased to 2.2, under the lower limit
    EXPECT_EQ(s.cam.position().x, 3.0f);
}

TEST(CameraFollow, WithEveryTargetGoneItKeepsItsView) {
    Street s;
    eng::Object& b = s.world.create("b");
    b.setTag("Player");
    s.a.setPosition({4, 0, 0});
    b.setPosition({6, 0, 0});
    s.world.runFrame();
    // The view centres on the mean of both players, (4 + 6) / 2 = 5. With no players left such a
    // mean would be 0 / 0, hence the NaN check below.
    EXPECT_EQ(s.cam.position().x, 5.0f);
    s.world.destroy(&s.a);
    s.world.destroy(&b);
    s.world.runFrame();
    s.world.runFrame();
    EXPECT_EQ(s.cam.position().x, 5.0f);
    EXPECT_FALSE(std::isnan(s.cam.position().y));
}

TEST(CameraFollow, AMissingAreaBoxClearsTheWaveAreaRuleForGood) {
    Street s;
    s.follow.UseWaveAreaCollider = true;
    s.world.runFrame();
    EXPECT_FALSE(s.follow.UseWaveAreaCollider);
    eng::Object& area = s.world.create("area");
    area.setPosition({50, 0, 0});
    // A box assigned later, at x = 50, must not draw the camera there, as the rule is already off.
    s.follow.CurrentAreaCollider = &area.add<eng::BoxCollider>();
    s.world.runFrame();
    EXPECT_LT(s.cam.position().x, 50.0f);
}
