#include "engine/world.hpp"
#include "probe.hpp"

#include <functional>
#include <gtest/gtest.h>

using eng::Object;
using eng::World;

namespace {

using Events = std::vector<std::string>;

// Runs the given action in one of its steps, once.
class Actor : public eng::Component {
public:
    std::function<void()> atStart, atPhysics, atFrame, atAfter;
    int runs = 0; // steps run, of every kind

protected:
    void onStart() override { run(atStart); }
    void onPhysicsStep() override { run(atPhysics); }
    void onFrame() override { run(atFrame); }
    void onAfterFrame() override { run(atAfter); }

private:
    void run(std::function<void()>& f) {
        ++runs;
        if (f) {
            auto once = std::move(f);
            f = nullptr;
            once();
        }
    }
};

// Only an after-frame step: its start comes where its frame step would have been.
class Late : public eng::Component {
public:
    Events* events = nullptr;

protected:
    void onStart() override { events->push_back("late:start"); }
    void onAfterFrame() override { events->push_back("late:after"); }
};

Probe& probe(Object& o, Events& ev, const char* label) {
    auto& p = o.add<Probe>();
    p.events = &ev;
    p.label = label;
    return p;
}

// Three objects a, b, c; the actor on b adds a probe to each and makes a fourth, d, in the step
// named. Returns what the probes went through in that frame and the next.
std::pair<Events, Events> grow(void (*arm)(Actor&, std::function<void()>)) {
    Events ev;
    World w;
    Object& a = w.create("a");
    Object& b = w.create("b");
    auto& actor = b.add<Actor>();
    Object& c = w.create("c");
    w.runFrame(eng::kPhysicsStep);
    arm(actor, [&] {
        probe(a, ev, "a");
        probe(b, ev, "b");
        probe(c, ev, "c");
        probe(w.create("d"), ev, "d");
    });
    // One frame to arm the start step (it needs a new component), then the frame measured.
    w.runFrame(eng::kPhysicsStep);
    Events first;
    first.swap(ev);
    w.runFrame(eng::kPhysicsStep);
    // Its start, then its physics, frame and after-frame steps once in each of three frames.
    EXPECT_EQ(actor.runs, 10);
    return {first, ev};
}

} // namespace

// What a step adds ahead of itself (later on its own object, later objects) has its steps in
// the same walk; what it adds behind itself, and objects it makes, wait for the next walk.
TEST(StepLists, WhatAFrameStepAddsStepsAsIfEveryObjectWereWalked) {
    const auto [first, next] =
        grow([](Actor& actor, std::function<void()> f) { actor.atFrame = std::move(f); });
    EXPECT_EQ(first, (Events{"b:start", "b:frame", "c:start", "c:frame", "b:after", "c:after"}));
    EXPECT_EQ(next,
              (Events{"a:start", "d:start", "a:physics", "b:physics", "c:physics", "d:physics", "a:frame",
                      "b:frame", "c:frame", "d:frame", "a:after", "b:after", "c:after", "d:after"}));
}

TEST(StepLists, WhatAPhysicsStepAddsStepsAsIfEveryObjectWereWalked) {
    const auto [first, next] =
        grow([](Actor& actor, std::function<void()> f) { actor.atPhysics = std::move(f); });
    // Made during the physics steps, d is in time for the frame steps.
    EXPECT_EQ(first, (Events{"a:start", "a:frame", "b:start", "b:frame", "c:start", "c:frame", "d:start",
                             "d:frame", "a:after", "b:after", "c:after", "d:after"}));
    EXPECT_EQ(next, (Events{"a:physics", "b:physics", "c:physics", "d:physics", "a:frame", "b:frame",
                            "c:frame", "d:frame", "a:after", "b:after", "c:after", "d:after"}));
}

TEST(StepLists, WhatAnAfterFrameStepMakesHasItsAfterFrameStepOnlyOnceStarted) {
    const auto [first, next] =
        grow([](Actor& actor, std::function<void()> f) { actor.atAfter = std::move(f); });
    EXPECT_EQ(first, (Events{}));
    EXPECT_EQ(next, (Events{"a:start", "b:start", "c:start", "d:start", "a:physics", "b:physics", "c:physics",
                            "d:physics", "a:frame", "b:frame", "c:frame", "d:frame", "a:after", "b:after",
                            "c:after", "d:after"}));
}

// A component without a frame step, made live by another's frame step on a later object, is
// started in that walk: its after-frame step runs in the same frame. Switched off and on again
// in one walk, a step is not run twice.
TEST(StepLists, StartsComeWhereTheFrameStepWouldBeAndNoStepRunsTwice) {
    Events ev;
    World w;
    Object& a = w.create("a");
    auto& actor = a.add<Actor>();
    Object& b = w.create("b");
    auto& late = b.add<Late>();
    late.events = &ev;
    late.setEnabled(false);
    auto& p = probe(b, ev, "p");
    w.runFrame();
    ev.clear();
    actor.atFrame = [&] { late.setEnabled(true); };
    auto& flicker = a.add<Actor>();
    flicker.atFrame = [&] {
        p.setEnabled(false);
        p.setEnabled(true);
    };
    w.runFrame(eng::kPhysicsStep);
    EXPECT_EQ(
        ev, (Events{"p:physics", "p:disable", "p:enable", "late:start", "p:frame", "late:after", "p:after"}));
}
