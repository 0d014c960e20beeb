#include "engine/physics.hpp"
#include "engine/world.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using eng::Object;
using eng::World;

namespace {

// A unit in small: it counts its steps, beats every half second of its own clock in a routine
// and answers a delayed call, noting its own time at each.
class Stepper : public eng::Component {
public:
    int frames = 0;
    int physics = 0;
    std::vector<double> beats;
    std::vector<double> pings;

    eng::Routine beat() {
        for (;;) {
            co_await eng::waitSeconds(0.5);
            beats.push_back(ownSeconds());
        }
    }
    void ping() { pings.push_back(ownSeconds()); }

    const eng::MethodTable* methods() const override {
        static const eng::MethodTable t = eng::Methods<Stepper>().on("ping", &Stepper::ping).build();
        return &t;
    }

protected:
    void onFrame() override { ++frames; }
    void onPhysicsStep() override { ++physics; }
};

// Gliding along x at 1 u/s, with a child (its look) that has steps of its own.
Object& glider(World& w, const std::string& name, float z) {
    Object& o = w.create(name);
    o.setPosition({0.0f, 5.0f, z});
    o.add<eng::CapsuleCollider>();
    auto& b = o.add<eng::Body>();
    b.useGravity = false;
    b.velocity = {1.0f, 0.0f, 0.0f};
    o.add<Stepper>();
    Object& look = w.create(name + "look");
    look.setParent(&o);
    look.add<Stepper>();
    return o;
}

Stepper& steps(Object& o) {
    return *o.get<Stepper>();
}

} // namespace

TEST(ObjectHold, StandsForExactlyItsStepsWhileTheClockAndOthersRunOn) {
    for (const int n : {1, 3, 6}) {
        World w;
        Object& struck = glider(w, "struck", 0.0f);
        Object& third = glider(w, "third", 4.0f);
        Object& look = *struck.children().front();
        for (int i = 0; i < 10; ++i) {
            w.runFrame();
        }
        w.hold(struck, n);
        const std::uint64_t step0 = w.scheduler().physicsSteps();
        const double x0 = struck.position().x;
        const double third0 = third.position().x;
        const double clock0 = w.clock().gameSeconds();
        const int frames0 = steps(struck).frames;
        const int lookFrames0 = steps(look).frames;
        const int physics0 = steps(struck).physics;
        int heldFrames = 0;
        while (struck.held()) {
            ASSERT_LT(w.scheduler().physicsSteps() - step0, static_cast<std::uint64_t>(n)) << n;
            ASSERT_TRUE(look.held()) << "its look is held with it";
            w.runFrame();
            ++heldFrames;
        }
        EXPECT_EQ(w.scheduler().physicsSteps() - step0, static_cast<std::uint64_t>(n)) << n;
        EXPECT_EQ(struck.position().x, x0) << n;
        EXPECT_EQ(steps(struck).physics, physics0) << n;
        EXPECT_EQ(steps(struck).frames, frames0 + 1) << "only the frame it was let go in, " << n;
        EXPECT_EQ(steps(look).frames, lookFrames0 + 1) << n;
        EXPECT_FALSE(look.held());
        EXPECT_NEAR(w.clock().gameSeconds() - clock0, heldFrames / 60.0, 1e-9) << n;
        EXPECT_NEAR(third.position().x - third0, 0.02 * n, 1e-4) << "the third unit glided on, " << n;
        w.runFrame();
        w.runFrame();
        EXPECT_GT(struck.position().x, x0) << "moves again at its kept velocity, " << n;
    }
}

TEST(ObjectHold, RoutinesDelayedCallsAndItsOwnClockResumeWhereTheyWere) {
    World w;
    Object& struck = glider(w, "struck", 0.0f);
    Object& third = glider(w, "third", 4.0f);
    for (Object* o : {&struck, &third}) {
        steps(*o).startRoutine("beat", steps(*o).beat());
        steps(*o).invoke("ping", 0.7);
    }
    for (int i = 0; i < 20; ++i) {
        w.runFrame();
    }
    // Held in the middle of both waits, twice over (a second blow while the first holds).
    w.hold(struck, 5);
    const double own = steps(struck).ownSeconds();
    w.runFrame();
    w.hold(struck, 3);
    while (struck.held()) {
        EXPECT_EQ(steps(struck).ownSeconds(), own) << "its clock stands";
        w.runFrame();
    }
    const double heldFor = w.clock().gameSeconds() - steps(struck).ownSeconds();
    EXPECT_GT(heldFor, 0.07);
    for (int i = 0; i < 120; ++i) {
        w.runFrame();
    }
    // On its own clock it beat and was called when the unheld one was: nothing was lost or cut.
    EXPECT_EQ(steps(struck).beats, steps(third).beats);
    EXPECT_EQ(steps(struck).pings, steps(third).pings);
    ASSERT_EQ(steps(third).pings.size(), 1u);
    EXPECT_NEAR(steps(third).pings.front(), 0.7, 1.0 / 120);
}
