#include "engine/animator.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"

#include <gtest/gtest.h>

using eng::Animator;
using eng::AnimGraph;

namespace {

// Idle, Walk and Attack; a second state named Walk that no transition can reach by name.
std::shared_ptr<AnimGraph> streetGraph() {
    auto g = std::make_shared<AnimGraph>();
    g->entry = "Idle";
    g->states.push_back({"Idle", 1.0f, 1.0f, true, "", {}, {}});
    g->states.push_back({"Walk", 1.0f, 1.0f, true, "", {}, {}});
    g->states.push_back({"Attack", 0.1f, 1.0f, false, "Idle", {}, {}});
    g->states.push_back({"Walk", 1.0f, 1.0f, true, "", {}, {}});
    // The fields are from, to, trigger, condition and the value the condition must have; an empty
    // trigger asks for none.
    g->transitions.push_back({"Idle", "Walk", "", "Moving", true});
    g->transitions.push_back({"Walk", "Idle", "", "Moving", false});
    // An empty from stands for any state; the trigger Hit and a true Armed are both needed.
    g->transitions.push_back({"", "Attack", "Hit", "Armed", true});
    g->transitions.push_back({"Idle", "Nowhere", "Vanish", "", true});
    // Gone is no state of this graph. Were it read as any state, Moving would pull Walk into
    // Attack, and the test that holds Walk for 31 frames would fail.
    g->transitions.push_back({"Gone", "Attack", "", "Moving", true});
    return g;
}

struct Rig {
    eng::World world;
    Animator* a;
    Rig() {
        a = &world.create("unit").add<Animator>();
        a->graph = streetGraph();
        world.runFrame();
    }
    void frame() { world.runFrame(); }
};

} // namespace

TEST(AnimatorParams, NamesAndNumbersNameTheSameParameter) {
    const int moving = Animator::parameterId("Moving");
    EXPECT_EQ(Animator::parameterId("Moving"), moving);
    EXPECT_NE(Animator::parameterId("Armed"), moving);
    Rig r;
    r.a->setBool(moving, true);
    EXPECT_TRUE(r.a->getBool("Moving"));
    r.a->setBool("Moving", false);
    EXPECT_FALSE(r.a->getBool(moving));
    EXPECT_FALSE(r.a->getBool("NeverSet"));
    // Numbers that belong to no parameter, below zero or far too large, read as false like a name
    // never set.
    EXPECT_FALSE(r.a->getBool(-1));
    EXPECT_FALSE(r.a->getBool(1 << 20));
    r.a->setTrigger(Animator::parameterId("Hit"));
    EXPECT_TRUE(r.a->triggerSet("Hit"));
    r.a->resetTrigger("Hit");
    EXPECT_FALSE(r.a->triggerSet(Animator::parameterId("Hit")));
}

// Transitions by the names of their states, as the graph spells them.
TEST(AnimatorParams, TransitionsFollowTheirFromStatesConditionsAndTriggers) {
    struct Case {
        const char* what;
        bool moving;
        bool armed;
        const char* trigger;
        const char* after; // the state after one frame from Idle
        bool triggerLeft;  // the trigger still set right after the frame? (never: stale)
    };
    const Case cases[] = {
        {"nothing holds", false, false, nullptr, "Idle", false},
        {"a condition from Idle", true, false, nullptr, "Walk", false},
        {"a trigger whose condition fails", false, false, "Hit", "Idle", false},
        {"a trigger from any state", false, true, "Hit", "Attack", false},
        {"a trigger to a state the graph lacks", false, false, "Vanish", "Idle", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r;
        r.a->setBool("Moving", c.moving);
        r.a->setBool("Armed", c.armed);
        if (c.trigger) {
            r.a->setTrigger(c.trigger);
        }
        r.frame();
        EXPECT_EQ(r.a->state(), c.after);
        // A trigger is gone after the frame whether taken or not: with Armed false, Hit moves
        // nothing and still does not wait for Armed to turn true.
        EXPECT_EQ(r.a->triggerSet("Hit"), c.triggerLeft);
    }
}

TEST(AnimatorParams, AHoldingConditionDoesNotRestartItsStateAndClipsGoOnToTheirNext) {
    Rig r;
    r.a->setBool("Moving", true);
    r.frame();
    ASSERT_EQ(r.a->state(), "Walk");
    // The frame that entered Walk already counted 1/60 s; these 30 make it 31/60.
    for (int i = 0; i < 30; ++i) {
        r.frame();
    }
    // Still the same play of Walk: half a second in, not restarted each frame.
    EXPECT_NEAR(r.a->stateTime(), 31.0 / 60.0, 1e-6);
    r.a->setBool("Moving", false);
    r.frame();
    EXPECT_EQ(r.a->state(), "Idle");
    r.a->setBool("Armed", true);
    r.a->setTrigger("Hit");
    r.frame();
    EXPECT_EQ(r.a->state(), "Attack");
    // Attack does not loop and names Idle as its next. Its 0.1 s is six frames, so eight more run
    // past its end; Armed is still true, but Hit is spent, so Attack does not start again.
    for (int i = 0; i < 8; ++i) {
        r.frame();
    }
    EXPECT_EQ(r.a->state(), "Idle");
    // A new graph starts afresh at its entry.
    auto other = std::make_shared<AnimGraph>();
    other->entry = "Stand";
    other->states.push_back({"Stand", 1.0f, 1.0f, true, "", {}, {}});
    r.a->graph = other;
    r.frame();
    EXPECT_EQ(r.a->state(), "Stand");
}

// Every enemy has its own copy of its kind's graph: copies alike play alike, and a graph that
// differs in one transition, or a graph given in place of another, plays its own.
TEST(AnimatorParams, CopiesOfAGraphPlayAlikeAndADifferentGraphPlaysItsOwn) {
    eng::World world;
    auto differs = streetGraph();
    differs->transitions[0].to = "Attack"; // Idle goes to Attack, not Walk, while Moving
    Animator& first = world.create("first").add<Animator>();
    Animator& copy = world.create("copy").add<Animator>();
    Animator& other = world.create("other").add<Animator>();
    first.graph = streetGraph();
    copy.graph = streetGraph();
    other.graph = differs;
    world.runFrame();
    for (Animator* a : {&first, &copy, &other}) {
        a->setBool("Moving", true);
    }
    world.runFrame();
    EXPECT_EQ(first.state(), "Walk");
    EXPECT_EQ(copy.state(), "Walk");
    EXPECT_EQ(other.state(), "Attack");
    // The differing graph given to the first: it starts at the entry and follows that graph.
    first.graph = differs;
    world.runFrame();
    EXPECT_EQ(first.state(), "Attack");
    EXPECT_EQ(copy.state(), "Walk");
}

// On a frame with a trigger set, a transition on it that comes first in the graph is taken before
// a condition that also holds; without the trigger the condition is.
TEST(AnimatorParams, ATriggerFirstInTheGraphGoesBeforeAConditionThatHolds) {
    for (const bool hit : {true, false}) {
        SCOPED_TRACE(hit ? "with the trigger" : "without it");
        eng::World world;
        auto g = std::make_shared<AnimGraph>();
        g->entry = "Idle";
        g->states.push_back({"Idle", 1.0f, 1.0f, true, "", {}, {}});
        g->states.push_back({"Walk", 1.0f, 1.0f, true, "", {}, {}});
        g->states.push_back({"Attack", 1.0f, 1.0f, true, "", {}, {}});
        g->transitions.push_back({"", "Attack", "Hit", "", true});
        g->transitions.push_back({"Idle", "Walk", "", "Moving", true});
        Animator& a = world.create("unit").add<Animator>();
        a.graph = g;
        world.runFrame();
        a.setBool("Moving", true);
        if (hit) {
            a.setTrigger("Hit");
        }
        world.runFrame();
        EXPECT_EQ(a.state(), hit ? "Attack" : "Walk");
    }
}
