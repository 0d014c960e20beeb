#include "app/autoplay.hpp"
#include "app/options.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <sstream>

namespace {

// The bot plays level 1 headless; the counter is game time played per second of wall time.
void BM_AutoplayLevel1(benchmark::State& state) {
    app::Options o;
    o.headless = true;
    o.autoplay = true;
    o.level = 1;
    double played = 0.0;
    double wall = 0.0;
    for (auto _ : state) {
        std::ostringstream out;
        const auto t0 = std::chrono::steady_clock::now();
        app::runAutoplay(o, out);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // The run's own figure: seconds from the splash to the level's end.
        const std::string s = out.str();
        const auto at = s.find(" in ");
        played += 20.0 + (at == std::string::npos ? 0.0 : std::stod(s.substr(at + 4)));
    }
    state.counters["times_real_time"] = wall > 0.0 ? played / wall : 0.0;
}
BENCHMARK(BM_AutoplayLevel1)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
