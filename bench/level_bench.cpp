#include "brawler/WaveMechanics.hpp"
#include "content/level_scene.hpp"
#include "engine/world.hpp"

#include <benchmark/benchmark.h>

namespace {

// A frame of the last level with every one of its 45 enemies active around the fighter.
void BM_Frame45Enemies(benchmark::State& state) {
    eng::World w;
    w.setBuildList({{"20", [](eng::World& world) { content::buildLevel(world, 20); }}});
    w.loadScene("20");
    w.runFrame();
    auto* waves = w.findOfType<WaveMechanics>();
    for (int i = 0; waves && i < static_cast<int>(waves->EnemyWaves.size()); ++i) {
        waves->StartWave(i);
    }
    for (int i = 0; i < 120; ++i) {
        w.runFrame();
    }
    for (auto _ : state) {
        w.runFrame();
    }
}
BENCHMARK(BM_Frame45Enemies);

} // namespace

BENCHMARK_MAIN();
