#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"

#include <gtest/gtest.h>

namespace {

// A component whose routine and delayed operation are each declared once.
class Pacer final : public eng::Component {
public:
    int ticks = 0;
    int rung = 0;
    eng::Routine tick();
    void ring() { ++rung; }
    const eng::MethodTable* methods() const override;
};

constexpr eng::RoutineOp<Pacer> kTick{"tick", &Pacer::tick};
constexpr eng::DelayedOp<Pacer> kRing{"ring", &Pacer::ring};

eng::Routine Pacer::tick() {
    for (;;) {
        ++ticks;
        co_await eng::waitSeconds(1.0);
    }
}

const eng::MethodTable* Pacer::methods() const {
    static const eng::MethodTable t = eng::Methods<Pacer>().routine(kTick).on(kRing).build();
    return &t;
}

void frames(eng::World& w, int n) {
    for (int i = 0; i < n; ++i) {
        w.runFrame();
    }
}

} // namespace

TEST(Operations, ARoutineDeclaredOnceStartsStopsAndAnswersByItsConstant) {
    eng::World w;
    auto& p = w.create("pacer").add<Pacer>();
    w.runFrame();
    EXPECT_NE(p.startRoutine(kTick).value, 0u);
    EXPECT_EQ(p.ticks, 1); // at once, up to its first wait
    EXPECT_TRUE(p.routineRunning(kTick));
    EXPECT_TRUE(p.routineRunning("tick")); // the name it is registered under
    frames(w, 60);
    EXPECT_EQ(p.ticks, 2);
    p.stopRoutine(kTick);
    EXPECT_FALSE(p.routineRunning(kTick));
    frames(w, 120);
    EXPECT_EQ(p.ticks, 2);
    // The method table holds it under the same name: starting it by name runs the same member.
    p.startRoutine(std::string_view("tick"));
    EXPECT_EQ(p.ticks, 3);
}

TEST(Operations, ADelayedOperationDeclaredOnceRunsAfterItsDelayAndCancels) {
    eng::World w;
    auto& p = w.create("pacer").add<Pacer>();
    w.runFrame();
    p.invoke(kRing, 0.5);
    EXPECT_TRUE(p.invoking(kRing));
    frames(w, 29);
    EXPECT_EQ(p.rung, 0);
    frames(w, 1);
    EXPECT_EQ(p.rung, 1);
    EXPECT_FALSE(p.invoking(kRing));
    p.invoke(kRing, 0.5);
    p.cancelInvoke(kRing);
    frames(w, 60);
    EXPECT_EQ(p.rung, 1);
    EXPECT_TRUE(p.call("ring")); // registered by the constant's name
    EXPECT_EQ(p.rung, 2);
}
