/*
 * Measures two parts of the engine: a world frame over many tiny components, and the store's
 * single reads, single writes and grouped writes. The three store benchmarks use the same
 * per-process directory in turn, so each one closes its store and deletes the directory before it
 * returns.
 */
#include "engine/store.hpp"
#include "engine/world.hpp"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <unistd.h>

namespace {

class Spinner : public eng::Component {
public:
    float angle = 0;

protected:
    void onFrame() override { angle += static_cast<float>(clock().gameDeltaSeconds()); }
};

// A frame of a scene of 1,000 objects with one component each.
void BM_Frame1000Objects(benchmark::State& state) {
    eng::World world;
    for (int i = 0; i < 1000; ++i) {
        world.create("o" + std::to_string(i)).add<Spinner>();
    }
    // One frame runs untimed, so work that only a first frame does stays out of the figure.
    world.runFrame();
    for (auto _ : state) {
        world.runFrame();
    }
}
BENCHMARK(BM_Frame1000Objects);

std::filesystem::path benchDir() {
    auto dir = std::filesystem::temp_directory_path() / ("kestrune-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

void BM_StoreRead(benchmark::State& state) {
    auto dir = benchDir();
    auto store = eng::Store::open(dir / "progress.db", nullptr);
    for (const char* k : {"score", "levelunlock", "players", "purched1", "purched2", "fiif", "on_mus_but"}) {
        // The keys are written first so that the timed read finds a stored value.
        store->write(k, 1);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->read("levelunlock"));
    }
    // The store is released before its directory is deleted beneath it.
    store.reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreRead);

void BM_StoreDurableWrite(benchmark::State& state) {
    auto dir = benchDir();
    auto store = eng::Store::open(dir / "progress.db", nullptr);
    std::int32_t v = 0;
    for (auto _ : state) {
        // The value rises on each pass, so no write repeats the one already stored.
        store->write("score", ++v);
    }
    store.reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreDurableWrite);

void BM_StoreTransaction(benchmark::State& state) {
    auto dir = benchDir();
    auto store = eng::Store::open(dir / "progress.db", nullptr);
    std::int32_t v = 0;
    for (auto _ : state) {
        ++v;
        store->write({{"score", v}, {"purched3", 1}});
    }
    store.reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreTransaction);

} // namespace

BENCHMARK_MAIN();
