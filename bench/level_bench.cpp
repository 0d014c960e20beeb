#include "fight.hpp"

#include <benchmark/benchmark.h>

namespace {

// One frame of level 20 with the argument's count of live enemies fighting the bot's fighter.
void BM_LevelFrame(benchmark::State& state) {
    bench::Fight fight(static_cast<int>(state.range(0)));
    if (!fight.ready()) {
        state.SkipWithError("level 20 has no fighter or no waves");
        return;
    }
    fight.resetCounts();
    for (auto _ : state) {
        fight.frame();
        if (!fight.fighting()) {
            state.SkipWithError("the fight ended while measuring");
            return;
        }
    }
    state.counters["live_enemies"] = fight.averageLive();
    // Kills per minute of game time: each one was replaced by a fresh enemy.
    state.counters["kills_per_min"] = fight.killsPerMinute();
}
BENCHMARK(BM_LevelFrame)->Arg(10)->Arg(45)->Arg(100);

} // namespace

BENCHMARK_MAIN();
