#include "engine/physics.hpp"
#include "engine/world.hpp"
#include "fight.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>

namespace {

using eng::Vec3;

eng::Object& capsule(eng::World& w, Vec3 at, int layer) {
    eng::Object& u = w.create("unit");
    u.setLayer(layer);
    u.setPosition(at);
    auto& c = u.add<eng::CapsuleCollider>();
    c.radius = 0.4f;
    c.height = 1.8f;
    c.center = {0, 0.9f, 0};
    u.add<eng::Body>();
    return u;
}

void BM_BoxOverlap64Bodies(benchmark::State& state) {
    eng::World w;
    const int enemy = eng::Physics::layer("Enemy");
    for (int i = 0; i < 64; ++i) {
        capsule(w, {static_cast<float>(i % 16) * 1.5f, 0, static_cast<float>(i / 16) * 1.5f - 2.0f}, enemy);
    }
    w.runFrame();
    std::vector<eng::Collider*> out;
    const eng::LayerMask mask = eng::Physics::mask({"Enemy", "DestroyableObject"});
    for (auto _ : state) {
        w.physics().overlapBox({6, 1, 0}, {1.5f, 1, 1}, mask, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_BoxOverlap64Bodies);

// One physics step of the game's own crowd: level 20, the fighter and 49 enemies closing in
// on it from both sides (50 capsules), on the street with its kerbs, buildings and crates. The
// fight plays frame after frame as the game runs them (five physics steps every six frames at 60
// frames a second); the world's own call of the step is timed in place, so each iteration is
// one step the game really takes and nothing is stepped that the game would not step.
void BM_PhysicsStepCrowd50(benchmark::State& state) {
    bench::Fight fight(49);
    if (!fight.ready()) {
        state.SkipWithError("level 20 has no fighter or no waves");
        return;
    }
    eng::World& world = fight.world();
    eng::Physics& physics = world.physics();
    const float dt = static_cast<float>(eng::ticksToSeconds(eng::kPhysicsStep));
    double stepped = 0.0;
    int steps = 0;
    world.replaceHook(physics.stepHook(), [&] {
        const auto t0 = std::chrono::steady_clock::now();
        physics.step(dt);
        stepped += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++steps;
    });
    std::int64_t frames = 0;
    for (auto _ : state) {
        stepped = 0.0;
        steps = 0;
        while (steps == 0) {
            fight.frame();
            ++frames;
        }
        state.SetIterationTime(stepped / steps);
    }
    state.counters["colliders"] = static_cast<double>(physics.colliderCount());
    state.counters["frames_per_step"] =
        static_cast<double>(frames) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}
BENCHMARK(BM_PhysicsStepCrowd50)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
