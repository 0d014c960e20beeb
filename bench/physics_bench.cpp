#include "engine/physics.hpp"
#include "engine/world.hpp"

#include <benchmark/benchmark.h>

namespace {

using eng::Vec3;

// A street: a floor, two kerbs, walls at both ends and a few crates.
void street(eng::World& w) {
    const int env = eng::Physics::layer("Environment");
    auto box = [&](Vec3 c, Vec3 s) {
        eng::Object& o = w.create("street");
        o.setLayer(env);
        o.setPosition(c);
        o.add<eng::BoxCollider>().size = s;
    };
    box({0, -0.5f, 0}, {200, 1, 20});
    box({0, 1, 6}, {200, 2, 1});
    box({0, 1, -6}, {200, 2, 1});
    box({-100, 2, 0}, {1, 4, 20});
    box({100, 2, 0}, {1, 4, 20});
    for (int i = 0; i < 10; ++i) {
        box({-90.0f + 18.0f * static_cast<float>(i), 0.5f, 4.0f}, {1, 1, 1});
    }
}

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

void BM_PhysicsStep50Capsules(benchmark::State& state) {
    eng::World w;
    street(w);
    const int enemy = eng::Physics::layer("Enemy");
    std::vector<eng::Body*> bodies;
    for (int i = 0; i < 50; ++i) {
        bodies.push_back(
            capsule(w, {static_cast<float>(i) * 1.2f - 30.0f, 0, static_cast<float>(i % 5) - 2.0f}, enemy)
                .get<eng::Body>());
    }
    for (int i = 0; i < 30; ++i) {
        w.runFrame();
    }
    int t = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            bodies[i]->velocity.x = ((t + static_cast<int>(i)) % 60 < 30) ? 2.0f : -2.0f;
        }
        ++t;
        w.physics().step(0.02f);
    }
}
BENCHMARK(BM_PhysicsStep50Capsules);

} // namespace

BENCHMARK_MAIN();
