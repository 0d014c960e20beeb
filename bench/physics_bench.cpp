#include "engine/physics.hpp"
#include "engine/world.hpp"
#include "fight.hpp"

#include <benchmark/benchmark.h>
#include <chrono>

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
// on it from both sides (50 capsules), on the street with its kerbs, buildings and crates. Each
// iteration plays a frame of the fight (not timed) and then times one step of the world's
// physics, so the crowd stays as thick and as restless as in play.
void BM_PhysicsStepCrowd50(benchmark::State& state) {
    bench::Fight fight(49);
    if (!fight.ready()) {
        state.SkipWithError("level 20 has no fighter or no waves");
        return;
    }
    eng::Physics& physics = fight.world().physics();
    const float dt = static_cast<float>(eng::ticksToSeconds(eng::kPhysicsStep));
    for (auto _ : state) {
        fight.frame();
        const auto t0 = std::chrono::steady_clock::now();
        physics.step(dt);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["colliders"] = static_cast<double>(physics.colliderCount());
}
BENCHMARK(BM_PhysicsStepCrowd50)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
