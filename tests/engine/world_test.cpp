/*
 * Checks eng::World's frame loop and object model by having probes and hooks append strings to one
 * vector, which is then compared whole, so order and count are tested together. Each test builds
 * its own World, advances it with runFrame and clears the vector between phases. The vector is
 * declared before the World in each test that has one, so it outlives any probe that still writes
 * to it while the world is torn down.
 */
#include "engine/physics.hpp"
#include "engine/store.hpp"
#include "engine/world.hpp"
#include "probe.hpp"

#include <functional>
#include <gtest/gtest.h>

using eng::Object;
using eng::World;

namespace {

// The steps of one probe, without its physics steps (whose count depends on the accumulator).
std::vector<std::string> only(const std::vector<std::string>& events, const std::string& label) {
    std::vector<std::string> out;
    for (const auto& e : events) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: for label "p", "p:frame" passes and "q:frame" does not.
        if (e.rfind(label + ":", 0) == 0 && e != label + ":physics") {
            // One past the label drops the colon too, so "p:frame" becomes "frame".
            out.push_back(e.substr(label.size() + 1));
        }
    }
    return out;
}

// Registers the builders as "A" at index 0 and "B" at index 1. Without a second builder B holds an
// empty function, and the tests that leave it out load only A.
World& withScenes(World& w, std::function<void(World&)> a, std::function<void(World&)> b = {}) {
    w.setBuildList({{"A", std::move(a)}, {"B", std::move(b)}});
    return w;
}

} // namespace

TEST(Lifecycle, FieldsAreSetBeforeCreatedStepAndStartWaitsForTheFirstFrame) {
    std::vector<std::string> ev;
    World w;
    withScenes(w, [&](World& world) {
        Object& o = world.create("a");
        auto& p = o.add<Probe>();
        p.events = &ev;
        // Set after add has returned, so the create step can see 7 only if loading holds that step
        // back while the builder is still running.
        p.field = 7;
        o.add<Probe>().events = &ev;
        // The expected list holds a single "q:enable", so enabling during the build must not add a
        // step of its own.
        o.components()[1]->setEnabled(true);
        static_cast<Probe&>(*o.components()[1]).label = "q";
    });
    w.loadScene("A");
    // Two probes sit on this object; get has to return the first one added, which carries the 7.
    auto* p = w.findByName("a")->get<Probe>();
    EXPECT_EQ(p->fieldAtCreate, 7);
    EXPECT_EQ(ev, (std::vector<std::string>{"p:create", "p:enable", "q:create", "q:enable"}));
    ev.clear();
    w.runFrame();
    EXPECT_EQ(only(ev, "p"), (std::vector<std::string>{"start", "frame", "after"}));
}

TEST(Lifecycle, InactivePanelStartsWhenFirstShown) {
    std::vector<std::string> ev;
    World w;
    withScenes(w, [&](World& world) {
        Object& panel = world.create("panel");
        panel.add<Probe>().events = &ev;
        // Switched off inside the builder, before any step has run, so even create has to wait
        // until the panel is first shown.
        panel.setActive(false);
    });
    w.loadScene("A");
    w.runFrame();
    w.runFrame();
    EXPECT_TRUE(ev.empty());
    Object* panel = w.findAnyByName("panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(w.findByName("panel"), nullptr) << "look-ups skip inactive objects";
    panel->setActive(true);
    // Create and enable run inside setActive itself, with no frame in between; start still waits
    // for the next frame.
    EXPECT_EQ(ev, (std::vector<std::string>{"p:create", "p:enable"}));
    w.runFrame();
    // Hiding and showing again repeats disable and enable, but create and start happen once in a
    // component's life.
    panel->setActive(false);
    panel->setActive(true);
    w.runFrame();
    EXPECT_EQ(only(ev, "p"), (std::vector<std::string>{"create", "enable", "start", "frame", "after",
                                                       "disable", "enable", "frame", "after"}));
}

TEST(Lifecycle, DisablingAComponentStopsItsStepsAndParentDeactivationReachesChildren) {
    std::vector<std::string> ev;
    World w;
    Object& root = w.create("root");
    Object& child = w.create("child", &root);
    auto& p = child.add<Probe>();
    p.events = &ev;
    // Gets create, enable and start out of the way, so that the lists below hold only what the
    // switches cause.
    w.runFrame();
    ev.clear();
    p.setEnabled(false);
    w.runFrame();
    EXPECT_EQ(ev, (std::vector<std::string>{"p:disable"}));
    p.setEnabled(true);
    EXPECT_EQ(ev, (std::vector<std::string>{"p:disable", "p:enable"}));
    ev.clear();
    root.setActive(false);
    // Deactivating the root leaves the child's own flag on; only the combined state through its
    // parents turns off, and the child's probe is still told by a disable.
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    w.runFrame();
    EXPECT_EQ(ev, (std::vector<std::string>{"p:disable"}));
}

TEST(FrameOrder, StepsRunInTheFixedOrder) {
    std::vector<std::string> ev;
    World w;
    Object& o = w.create("o");
    auto& p = o.add<Probe>();
    p.events = &ev;
    w.addHook(eng::Hook::Input, [&] { ev.push_back("input"); });
    w.addHook(eng::Hook::PhysicsWorld, [&] { ev.push_back("world-step"); });
    w.addHook(eng::Hook::InputDispatch, [&] { ev.push_back("dispatch"); });
    w.addHook(eng::Hook::UiPresses, [&] { ev.push_back("ui"); });
    w.addHook(eng::Hook::Render, [&] { ev.push_back("render"); });
    w.mainQueue().post([&] { ev.push_back("queue"); });
    // The zero-delay call and the posted job are both queued before the frame, yet each keeps its
    // own turn: the job after the ui hook, the call after the job and before the after-frame step.
    p.invoke("Ping", 0.0);
    w.runFrame(eng::kPhysicsStep); // exactly one physics step
    EXPECT_EQ(ev, (std::vector<std::string>{"input", "p:start", "p:physics", "world-step", "dispatch",
                                            "p:frame", "ui", "queue", "p:Ping", "p:after", "render"}));
}

TEST(FrameOrder, AReplacedHookKeepsItsTurn) {
    std::vector<std::string> ev;
    World w;
    // The physics world's own step comes first among the step hooks; a stand-in keeps that turn.
    w.addHook(eng::Hook::PhysicsWorld, [&] { ev.push_back("later"); });
    // "later" was added before this replacement but still runs second, so the new function takes
    // over the old hook's position instead of going to the end.
    EXPECT_TRUE(w.replaceHook(w.physics().stepHook(), [&] { ev.push_back("timed step"); }));
    const eng::HookId gone = w.addHook(eng::Hook::Render, [] {});
    w.removeHook(gone);
    // An id that has been removed is refused, and the function passed with it must never run.
    EXPECT_FALSE(w.replaceHook(gone, [&] { ev.push_back("never"); }));
    w.runFrame(eng::kPhysicsStep);
    EXPECT_EQ(ev, (std::vector<std::string>{"timed step", "later"}));
}

TEST(FrameOrder, PhysicsStepsFollowGameTimeThroughAnAccumulator) {
    std::vector<std::string> ev;
    World w;
    w.create("o").add<Probe>().events = &ev;
    auto physics = [&] { return std::count(ev.begin(), ev.end(), std::string("p:physics")); };
    // A frame without an argument is a sixtieth of a second, so 60 of them make one second, and 1
    // / 0.02 gives 50 steps.
    for (int i = 0; i < 60; ++i) {
        w.runFrame();
    }
    EXPECT_EQ(physics(), 50) << "one second at 0.02 s a step";
    // At time scale zero no game time reaches the accumulator, so frames go on without physics
    // steps.
    w.setTimeScale(0.0f);
    ev.clear();
    for (int i = 0; i < 60; ++i) {
        w.runFrame();
    }
    EXPECT_EQ(physics(), 0);
    w.setTimeScale(1.0f);
    ev.clear();
    // Uncapped, ten seconds would need 10 / 0.02 = 500 steps in a single frame; at most 8 run.
    w.runFrame(eng::secondsToTicks(10.0)); // a hitch: the steps are capped
    EXPECT_EQ(physics(), 8);
}

TEST(References, AHandleToADestroyedObjectReadsAbsent) {
    World w;
    Object& o = w.create("o");
    auto& p = o.add<Probe>();
    eng::ObjectRef ref = o.ref();
    // A component handle follows the same rule as an object handle: it reads null once the owning
    // object is gone.
    eng::Ref<Probe> cref = &p;
    w.destroy(&o);
    EXPECT_TRUE(ref) << "destruction happens at the end of the frame";
    w.runFrame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(cref.get(), nullptr);
    // The slot is reused by a new object; the old handle must not see it.
    Object& again = w.create("again");
    EXPECT_FALSE(ref);
    EXPECT_EQ(again.ref().get(), &again);
}

TEST(References, DestroyDuringIterationIsDeferredAndReachesChildren) {
    std::vector<std::string> ev;
    World w;
    struct Killer : eng::Component {
        eng::ObjectRef victim;
        // a was created before b, so this runs ahead of b's frame step. Removing b on the spot
        // would pull it out of the list being walked.
        void onFrame() override { world().destroy(victim.get()); }
    };
    Object& a = w.create("a");
    Object& b = w.create("b");
    Object& bChild = w.create("bchild", &b);
    a.add<Killer>().victim = &b;
    b.add<Probe>().events = &ev;
    auto& c = bChild.add<Probe>();
    c.events = &ev;
    c.label = "c";
    w.runFrame();
    // b was destroyed in a's frame step but still ran its own frame and after-frame steps.
    EXPECT_EQ(only(ev, "p"), (std::vector<std::string>{"start", "frame", "after", "disable", "destroy"}));
    EXPECT_EQ(only(ev, "c").back(), "destroy");
    EXPECT_EQ(w.findAnyByName("bchild"), nullptr);
    // Only a is left: b went by request and its child went with it.
    EXPECT_EQ(w.objectCount(), 1u);
}

TEST(Messages, ReachEveryComponentWithAHandlerAndNeedNoReceiver) {
    std::vector<std::string> ev;
    World w;
    Object& o = w.create("o");
    o.add<Probe>().events = &ev;
    auto& q = o.add<Probe>();
    q.events = &ev;
    q.label = "q";
    w.send(&o, "Ping");
    w.send(&o, "Nobody");
    // A null target is accepted and ignored, so callers may pass on a failed look-up.
    w.send(nullptr, "Ping");
    w.send(&o, "Echo", std::string("hi"));
    // The rejected call adds nothing to the list and leaves a line in the world's log instead.
    w.send(&o, "Echo", 3.5); // a number where a string is expected: logged, not run
    EXPECT_EQ(ev, (std::vector<std::string>{"p:Ping", "q:Ping", "p:Echo hi", "q:Echo hi"}));
    EXPECT_TRUE(w.log().contains("argument does not fit"));
    o.setActive(false);
    ev.clear();
    w.send(&o, "Ping");
    EXPECT_TRUE(ev.empty()) << "inactive objects take no messages";
}

TEST(LookUps, ByTagNameAndTypeSkipInactiveAndFollowCreationOrder) {
    World w;
    Object& a = w.create("a");
    a.setTag("Player");
    // This object comes first by creation and carries both the tag and the name, so every look-up
    // below that skips it does so because it is inactive.
    a.setActive(false);
    Object& b = w.create("b");
    b.setTag("Player");
    b.add<Probe>();
    // A second object named "a": findByName passes over the inactive first one and returns this,
    // while findAnyByName returns the first.
    Object& c = w.create("a");
    c.add<Probe>();
    EXPECT_EQ(w.findByTag("Player"), &b);
    EXPECT_EQ(w.findByName("a"), &c);
    EXPECT_EQ(w.findAnyByName("a"), &a);
    EXPECT_EQ(&w.findOfType<Probe>()->object(), &b);
    EXPECT_EQ(w.findAllOfType<Probe>().size(), 2u);
    EXPECT_EQ(w.findAllByTag("Player").size(), 1u);
}

TEST(DelayedCalls, RunAfterGameSecondsAndAreDroppedWithTheirObject) {
    World w;
    Object& o = w.create("o");
    auto& p = o.add<Probe>();
    p.invoke("Ping", 0.5);
    // 29 frames are about 0.483 s, still short of 0.5 s; the thirtieth reaches it.
    for (int i = 0; i < 29; ++i) {
        w.runFrame();
    }
    EXPECT_EQ(p.calls, 0);
    w.runFrame();
    EXPECT_EQ(p.calls, 1) << "0.5 s is 30 frames";

    p.invoke("Ping", 0.1);
    p.invoke("Ping", 0.2);
    p.cancelInvokes();
    // 30 frames are 0.5 s, past both the 0.1 s and the 0.2 s call, so a count that stays at 1
    // shows that both were dropped.
    for (int i = 0; i < 30; ++i) {
        w.runFrame();
    }
    EXPECT_EQ(p.calls, 1);

    Object& doomed = w.create("doomed");
    doomed.add<Probe>().invoke("Ping", 0.0);
    w.destroy(&doomed);
    w.runFrame();
    // No call may stay queued for an object that has been destroyed.
    EXPECT_EQ(w.pendingInvokes(), 0u);
}

TEST(DelayedCalls, AZeroDelayRunsNextFrameEvenAtTimeScaleZeroButSecondsWait) {
    World w;
    auto& p = w.create("o").add<Probe>();
    w.setTimeScale(0.0f);
    // A zero delay depends on frames and not on game seconds, so it runs while time stands still;
    // the one-second call needs time to move again.
    p.invoke("Ping", 0.0);
    p.invoke("Ping", 1.0);
    w.runFrame();
    EXPECT_EQ(p.calls, 1);
    for (int i = 0; i < 600; ++i) {
        w.runFrame();
    }
    EXPECT_EQ(p.calls, 1) << "game time stands still";
    w.setTimeScale(1.0f);
    for (int i = 0; i < 60; ++i) {
        w.runFrame();
    }
    EXPECT_EQ(p.calls, 2);
}

TEST(Scenes, LoadTakesEffectAtTheEndOfTheFrameAndKeepsSurvivors) {
    std::vector<std::string> ev;
    World w;
    withScenes(
        w,
        [&](World& world) {
            Object& keeper = world.create("keeper");
            keeper.setPersistent(true);
            auto& k = keeper.add<Probe>();
            k.events = &ev;
            k.label = "k";
            world.create("local").add<Probe>().events = &ev;
        },
        [&](World& world) { world.create("fresh"); });
    // Outside a frame the load takes effect at once, as the name check before the first runFrame
    // shows. Inside a frame it is put off to the end.
    w.loadScene("A");
    EXPECT_EQ(w.sceneName(), "A");
    w.runFrame();
    ev.clear();

    std::string loaded; // the loader goes with its scene: it writes here
    struct Loader : eng::Component {
        std::string* out = nullptr;
        void onFrame() override {
            world().loadScene("B");
            world().loadScene("A"); // the first request of a frame wins
            *out = world().sceneName();
        }
    };
    w.findByName("local")->add<Loader>().out = &loaded;
    w.runFrame();
    EXPECT_EQ(loaded, "A") << "still scene A inside the frame";
    EXPECT_EQ(w.sceneName(), "B");
    // The index is the scene's position in the build list, where B is the second entry.
    EXPECT_EQ(w.sceneIndex(), 1);
    EXPECT_NE(w.findByName("keeper"), nullptr);
    EXPECT_NE(w.findByName("fresh"), nullptr);
    EXPECT_EQ(w.findAnyByName("local"), nullptr);
    // The local probe ran its whole frame before going; the keeper was never disabled.
    EXPECT_EQ(only(ev, "p"), (std::vector<std::string>{"frame", "after", "disable", "destroy"}));
    EXPECT_EQ(only(ev, "k"), (std::vector<std::string>{"frame", "after"}));
    // An unknown name is refused with false and a log line.
    EXPECT_FALSE(w.loadScene("Nowhere"));
    EXPECT_TRUE(w.log().contains("no scene named Nowhere"));
}

TEST(Random, OneSeedGivesOneSequence) {
    eng::Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const auto x = a.next();
        EXPECT_EQ(x, b.next());
        // One differing value in a hundred is enough; single values of two seeds may well
        // coincide.
        differs = differs || x != c.next();
    }
    EXPECT_TRUE(differs);
    eng::Random r(7);
    for (int i = 0; i < 1000; ++i) {
        // The integer range leaves out its upper bound, so only 3, 4 and 5 can come; the float
        // check below allows the bound itself.
        const int v = r.range(3, 6);
        EXPECT_GE(v, 3);
        EXPECT_LT(v, 6);
        const float f = r.range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
    }
    // An empty range is allowed and gives back its bound.
    EXPECT_EQ(r.range(5, 5), 5);
}

// Whatever decides where a root object stands or whether a component takes part moves the
// world's change count, so that a cache keyed on it is never kept past such a change.
TEST(ChangeCount, MovesWithEveryChangeOfPlaceOrParticipation) {
    struct Change {
        const char* what;
        std::function<void(World&, Object&, Object&, Probe&)> make;
    };
    const std::vector<Change> changes = {
        {"a root placed",
         [](World&, Object& o, Object&, Probe&) {
             o.setPosition({1, 2, 3});
         }},
        {"a root's local place",
         [](World&, Object& o, Object&, Probe&) {
             o.setLocalPosition({0, 0, 1});
         }},
        {"re-parented", [](World&, Object& o, Object& other, Probe&) { o.setParent(&other); }},
        {"deactivated", [](World&, Object& o, Object&, Probe&) { o.setActive(false); }},
        {"a component disabled", [](World&, Object&, Object&, Probe& p) { p.setEnabled(false); }},
        {"a component added", [](World&, Object& o, Object&, Probe&) { o.add<Probe>(); }},
        {"destroyed",
         [](World& w, Object& o, Object&, Probe&) {
             w.destroy(&o);
             // Destruction completes only at the end of a frame, so this case has to run one
             // before the count is read.
             w.runFrame();
         }},
    };
    for (const Change& c : changes) {
        // Each change gets a new world, so one case cannot move the count for the next.
        World w;
        Object& o = w.create("o");
        Object& other = w.create("other");
        Probe& p = o.add<Probe>();
        // Lets the new objects start first, so that the baseline is taken after whatever creation
        // and start add to the count.
        w.runFrame();
        const std::uint64_t before = w.changeCount();
        c.make(w, o, other, p);
        EXPECT_GT(w.changeCount(), before) << c.what;
    }
    // A child's own place is no root's (the clips move their models every frame): not counted.
    World w;
    Object& parent = w.create("parent");
    Object& child = w.create("child", &parent);
    const std::uint64_t before = w.changeCount();
    child.setLocalPosition({0, 1, 0});
    EXPECT_EQ(w.changeCount(), before);
}
