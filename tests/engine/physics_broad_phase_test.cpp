#include "engine/physics.hpp"
#include "engine/random.hpp"
#include "engine/world.hpp"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

using eng::Vec3;

namespace {

// A street crowded as a fight is: a long floor and kerbs, buildings of several widths, crates,
// and a crowd of capsules pressing on each other and on the fighter from both sides.
struct Crowd {
    eng::World world;
    eng::Random r{7};
    std::vector<eng::Body*> bodies;

    explicit Crowd(bool broadPhase) {
        world.physics().setBroadPhase(broadPhase);
        const int env = eng::Physics::layer("Environment");
        auto box = [&](Vec3 c, Vec3 s) {
            eng::Object& o = world.create("street");
            o.setLayer(env);
            o.setPosition(c);
            o.add<eng::BoxCollider>().size = s;
        };
        box({-60, -0.5f, 0}, {160, 1, 12});
        box({-60, 0.5f, -4.5f}, {160, 1, 1});
        box({8, 2, 0}, {1, 4, 12});
        for (int i = 0; i < 12; ++i) {
            box({-10.0f * static_cast<float>(i), 5, -8}, {7.5f, 10, 3});
            box({-4.0f - 9.0f * static_cast<float>(i), 0.45f, -3.2f}, {0.9f, 0.9f, 0.9f});
        }
        for (int i = 0; i < 60; ++i) {
            unit(i);
        }
        world.runFrame();
    }

    eng::Body& unit(int i) {
        eng::Object& u = world.create("unit");
        u.setLayer(eng::Physics::layer(i == 0 ? "Player" : "Enemy"));
        u.setPosition({r.range(-14.0f, 2.0f), r.range(0.0f, 0.6f), r.range(-3.0f, 3.0f)});
        auto& c = u.add<eng::CapsuleCollider>();
        c.radius = 0.4f;
        c.height = 1.8f;
        c.center = {0, 0.9f, 0};
        auto& b = u.add<eng::Body>();
        b.kinematic = i % 17 == 5;
        bodies.push_back(&b);
        return b;
    }

    void step(int t) {
        // Some leave the street and come back, and newcomers join: the broad phase's entries
        // change under it.
        if (t == 100 || t == 200) {
            for (std::size_t i : {7u, 8u, 30u}) {
                bodies[i]->object().setActive(t == 200);
            }
        }
        if (t == 150) {
            unit(60);
            unit(61);
        }
        const Vec3 fighter = bodies.front()->object().position();
        for (std::size_t i = 1; i < bodies.size(); ++i) {
            eng::Body& b = *bodies[i];
            const float toward = fighter.x > b.object().position().x ? 1.0f : -1.0f;
            // Now closing in, now thrown back hard, so that bodies move far in a step too.
            const float speed = (t + static_cast<int>(i)) % 40 < 30 ? 2.5f : -9.0f;
            b.velocity.x = toward * speed;
            b.velocity.z = static_cast<float>((static_cast<int>(i) + t / 10) % 3 - 1);
        }
        bodies.front()->velocity.x = t % 100 < 50 ? -3.0f : 3.0f;
        world.physics().step(0.02f);
    }
};

bool same(Vec3 a, Vec3 b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

// The broad phase only narrows which colliders a body tests: every position, velocity and
// contact comes out bit for bit as with every body testing everything.
TEST(BroadPhase, ChangesNoResultOfACrowdedStreet) {
    Crowd fast(true);
    Crowd full(false);
    int grounded = 0;
    for (int t = 0; t < 300; ++t) {
        fast.step(t);
        full.step(t);
        ASSERT_EQ(fast.bodies.size(), full.bodies.size());
        for (std::size_t i = 0; i < fast.bodies.size(); ++i) {
            const eng::Body& a = *fast.bodies[i];
            const eng::Body& b = *full.bodies[i];
            ASSERT_TRUE(same(a.object().position(), b.object().position())) << "body " << i << " step " << t;
            ASSERT_TRUE(same(a.velocity, b.velocity)) << "body " << i << " step " << t;
            ASSERT_EQ(a.grounded(), b.grounded()) << "body " << i << " step " << t;
            grounded += a.grounded() ? 1 : 0;
        }
        const Vec3 at = fast.bodies[static_cast<std::size_t>(t % 60)]->object().position();
        const auto mask = eng::Physics::mask({"Enemy", "Player"});
        const auto hitsFast = fast.world.physics().overlapBox(at, {1.5f, 1, 1}, mask);
        const auto hitsFull = full.world.physics().overlapBox(at, {1.5f, 1, 1}, mask);
        ASSERT_EQ(hitsFast.size(), hitsFull.size());
        for (std::size_t k = 0; k < hitsFast.size(); ++k) {
            EXPECT_EQ(hitsFast[k]->object().creationOrder(), hitsFull[k]->object().creationOrder());
        }
    }
    // The crowd really stood on the street and pressed together.
    EXPECT_GT(grounded, 300 * 40);
}

// Two units pressed together part in both their steps, each taking half; one pressed against a
// unit that is moved by code only (kinematic) takes the whole push, and that one stays put.
TEST(Pushes, TwoUnitsShareAPushAndAKinematicOneGivesNone) {
    for (const bool kinematic : {false, true}) {
        SCOPED_TRACE(kinematic);
        eng::World w;
        auto unit = [&](float x) -> eng::Body& {
            eng::Object& u = w.create("unit");
            u.setPosition({x, 0, 0});
            auto& c = u.add<eng::CapsuleCollider>();
            c.radius = 0.4f;
            c.height = 1.8f;
            c.center = {0, 0.9f, 0};
            auto& b = u.add<eng::Body>();
            b.useGravity = false;
            return b;
        };
        eng::Body& a = unit(0.0f);
        eng::Body& b = unit(0.6f);
        b.kinematic = kinematic;
        w.physics().step(0.02f);
        const float ax = a.object().position().x;
        const float bx = b.object().position().x;
        EXPECT_LT(ax, 0.0f);
        if (kinematic) {
            EXPECT_EQ(bx, 0.6f);
            EXPECT_NEAR(bx - ax, 0.8f, 1e-5f);
        } else {
            EXPECT_GT(bx, 0.6f);
            EXPECT_GT(ax, -0.2f); // less than the whole overlap: the other took its part
        }
    }
}

// A unit's pushes take shortcuts that hold only while its floats are ordinary; at the edges
// (two on one spot, a push too small for the shortcut, a street far out, a middle at -0) they
// must give way to the general sums, so that every body still comes out bit for bit.
TEST(BroadPhase, ChangesNoResultAtTheEdgesOfTheFloats) {
    struct Case {
        const char* name;
        std::vector<Vec3> units;
    };
    const std::vector<Case> cases = {
        {"shoulder to shoulder", {{0, 0, 0}, {0.5f, 0, 0.1f}, {1.0f, 0, -0.1f}, {0.25f, 0, 0.4f}}},
        {"two on one spot", {{2, 0, 1}, {2, 0, 1}, {2.3f, 0, 1}}},
        // Pushes that come down among the smallest floats, where a half rounds on its own.
        {"a hair apart across", {{0, 0, 0}, {5e-39f, 0, 0.5f}, {-3.3e-39f, 0, -0.45f}, {7.7e-40f, 0, 0.9f}}},
        {"a hair apart along", {{0, 0, 0}, {0.5f, 0, 1e-44f}, {-0.45f, 0, 2.9e-39f}, {0.9f, 0, -6.1e-39f}}},
        {"far out", {{3e38f, 0, 0}, {3e38f, 0, 0.5f}}},
        {"a middle at -0", {{-0.0f, 0, 0}, {0.4f, 0, -0.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto run = [&c](bool broadPhase) {
            eng::World world;
            world.physics().setBroadPhase(broadPhase);
            eng::Object& floor = world.create("floor");
            floor.setLayer(eng::Physics::layer("Environment"));
            floor.setPosition({0, -0.5f, 0});
            floor.add<eng::BoxCollider>().size = {40, 1, 12};
            std::vector<eng::Body*> bodies;
            for (const Vec3 at : c.units) {
                eng::Object& u = world.create("unit");
                u.setLayer(eng::Physics::layer("Enemy"));
                u.setPosition(at);
                auto& col = u.add<eng::CapsuleCollider>();
                col.radius = 0.4f;
                col.height = 1.8f;
                col.center = {0, 0.9f, 0};
                bodies.push_back(&u.add<eng::Body>());
            }
            std::vector<Vec3> trail;
            for (int t = 0; t < 40; ++t) {
                for (std::size_t i = 0; i < bodies.size(); ++i) {
                    bodies[i]->velocity.x = (i % 2 == 0 ? 1.5f : -1.5f) * (t < 20 ? 1.0f : -1.0f);
                    bodies[i]->velocity.z = static_cast<float>(static_cast<int>(i) % 3 - 1) * 0.5f;
                }
                world.physics().step(0.02f);
                for (const eng::Body* b : bodies) {
                    trail.push_back(b->object().position());
                    trail.push_back(b->velocity);
                    trail.push_back(Vec3{b->grounded() ? 1.0f : 0.0f});
                }
            }
            return trail;
        };
        const std::vector<Vec3> fast = run(true);
        const std::vector<Vec3> full = run(false);
        ASSERT_EQ(fast.size(), full.size());
        for (std::size_t i = 0; i < fast.size(); ++i) {
            ASSERT_TRUE(same(fast[i], full[i])) << "value " << i;
        }
    }
}
