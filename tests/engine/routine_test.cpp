/*
 * Checks when routines resume and what ends them. Timer's routines mark the frame or count a step
 * after a wait, and the tests start them, run frames and compare the result with frames worked out
 * by hand. A frame run without an argument is 1/60 s, so one second is 60 frames. The scheduler's
 * count tells how many routines are still alive.
 */
#include "engine/world.hpp"

#include <gtest/gtest.h>

using eng::Routine;
using eng::World;

namespace {

// A component whose routines note the frame on which each of their steps runs.
class Timer : public eng::Component {
public:
    std::vector<std::uint64_t> marks;
    int steps = 0;

    Routine ticks(int count, double seconds) {
        for (int i = 0; i < count; ++i) {
            co_await eng::waitSeconds(seconds);
            marks.push_back(clock().frame());
        }
    }
    Routine forever() {
        for (;;) {
            co_await eng::nextFrame();
            ++steps;
        }
    }
    Routine physicsOnce() {
        co_await eng::nextPhysicsStep();
        marks.push_back(clock().frame());
    }
    Routine realWait() {
        co_await eng::waitRealSeconds(1.0);
        marks.push_back(clock().frame());
    }
    Routine stopsItself() {
        ++steps;
        stopAllRoutines();
        ++steps; // runs on to its next wait, then is gone
        co_await eng::nextFrame();
        ++steps;
    }
    // Makes its routine by calling ticks with fixed arguments, so that the table can start it by
    // name with none.
    Routine countdown() { return ticks(3, 1.0); }

    const eng::MethodTable* methods() const override {
        static const eng::MethodTable t =
            eng::Methods<Timer>().routine("countdown", &Timer::countdown).build();
        return &t;
    }
};

} // namespace

TEST(Routines, StartRunsAtOnceUpToTheFirstWait) {
    World w;
    auto& t = w.create("t").add<Timer>();
    t.startRoutine("s", t.stopsItself());
    // Both steps around stopAllRoutines have run inside startRoutine; the third, after the wait,
    // never does.
    EXPECT_EQ(t.steps, 2);
    w.runFrame();
    EXPECT_EQ(t.steps, 2) << "stopped from inside: ended at its wait";
    EXPECT_EQ(w.scheduler().count(), 0u);
}

TEST(Routines, OneHundredThirtyOneSecondWaitsEndOnFrame7800) {
    World w;
    auto& t = w.create("t").add<Timer>();
    t.startRoutine("ticks", t.ticks(130, 1.0));
    // Each wait begins where the last one ended, so a slip of one frame in each would add up to
    // 130 here; exact waits give 130 * 60 = 7800.
    for (int i = 0; i < 7800; ++i) {
        w.runFrame();
    }
    ASSERT_EQ(t.marks.size(), 130u);
    EXPECT_EQ(t.marks.front(), 60u);
    EXPECT_EQ(t.marks.back(), 7800u);
    EXPECT_FALSE(t.routineRunning("ticks"));
}

TEST(Routines, WaitsEndOnTheNearestFrame) {
    // round(60 * S) frames: 0.02 s is one frame, 0.025 s two (ties go later), 1.3 s 78.
    struct Case {
        double seconds;
        std::uint64_t frame;
    };
    // A wait takes at least one frame: 0.005 s is 0.3 of a frame and would round to 0, yet it ends
    // on frame 1, as 0.0 does.
    for (const Case c :
         {Case{0.02, 1}, Case{0.025, 2}, Case{0.005, 1}, Case{1.3, 78}, Case{3.5, 210}, Case{0.0, 1}}) {
        World w;
        auto& t = w.create("t").add<Timer>();
        t.startRoutine("one", t.ticks(1, c.seconds));
        for (int i = 0; i < 300; ++i) {
            w.runFrame();
        }
        ASSERT_EQ(t.marks.size(), 1u) << c.seconds;
        EXPECT_EQ(t.marks[0], c.frame) << c.seconds;
    }
}

TEST(Routines, TimeScaleZeroHoldsSecondsButNotFramesOrRealTime) {
    World w;
    auto& t = w.create("t").add<Timer>();
    w.setTimeScale(0.0f);
    t.startRoutine("secs", t.ticks(1, 0.5));
    t.startRoutine("frames", t.forever());
    t.startRoutine("real", t.realWait());
    for (int i = 0; i < 120; ++i) {
        w.runFrame();
    }
    EXPECT_EQ(t.steps, 120);
    ASSERT_EQ(t.marks.size(), 1u) << "only the real-time wait ended";
    EXPECT_EQ(t.marks[0], 60u);
    w.setTimeScale(0.5f);
    // The 0.5 s wait did not move while the scale was 0; at half speed these 60 frames give it 60
    // * 0.5 / 60 = 0.5 s.
    for (int i = 0; i < 60; ++i) {
        w.runFrame();
    }
    EXPECT_EQ(t.marks.size(), 2u) << "0.5 s of game time at half speed: one real second";
}

TEST(Routines, PhysicsWaitsResumeOnlyAfterAStep) {
    World w;
    auto& t = w.create("t").add<Timer>();
    // Leaves half a step in the accumulator before the routine starts; the next two frames bring
    // it to 3/4 and then to a whole step.
    w.runFrame(eng::kPhysicsStep / 2);
    t.startRoutine("p", t.physicsOnce());
    w.runFrame(eng::kPhysicsStep / 4); // no step in this frame
    EXPECT_TRUE(t.marks.empty());
    w.runFrame(eng::kPhysicsStep / 4); // the accumulator reaches one step
    ASSERT_EQ(t.marks.size(), 1u);
    EXPECT_EQ(t.marks[0], 3u);
}

TEST(Routines, StopByHandleByNameAndAll) {
    World w;
    auto& t = w.create("t").add<Timer>();
    auto a = t.startRoutine("a", t.forever());
    t.startRoutine("b", t.forever());
    // The same name again starts a second routine beside the first; stopping by that name ends
    // both, so the count falls from 3 to 1.
    t.startRoutine("b", t.forever());
    t.startRoutine("countdown");
    EXPECT_EQ(w.scheduler().count(), 4u);
    t.stopRoutine(a);
    EXPECT_EQ(w.scheduler().count(), 3u);
    t.stopRoutine("b");
    EXPECT_EQ(w.scheduler().count(), 1u);
    EXPECT_TRUE(t.routineRunning("countdown"));
    t.stopAllRoutines();
    EXPECT_EQ(w.scheduler().count(), 0u);
    EXPECT_FALSE(t.startRoutine("missing"));
    EXPECT_TRUE(w.log().contains("no routine missing"));
}

TEST(Routines, DeactivationAndDestructionStopThemButDisablingDoesNot) {
    World w;
    auto& t = w.create("t").add<Timer>();
    t.startRoutine("f", t.forever());
    // A disabled component's routines go on, so the next frame still adds a step; deactivating the
    // object drops them at once, before another frame runs.
    t.setEnabled(false);
    w.runFrame();
    EXPECT_EQ(t.steps, 1);
    t.object().setActive(false);
    EXPECT_EQ(w.scheduler().count(), 0u);
    w.runFrame();
    EXPECT_EQ(t.steps, 1);
    EXPECT_FALSE(t.startRoutine("f", t.forever())) << "an inactive object starts none";

    auto& u = w.create("u").add<Timer>();
    u.startRoutine("f", u.forever());
    w.destroy(&u.object());
    w.runFrame();
    EXPECT_EQ(w.scheduler().count(), 0u);
}
