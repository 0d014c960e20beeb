#include "app/game.hpp"
#include "app/game_port.hpp"
#include "brawler/WaveMechanics.hpp"
#include "platform/desktop/session.hpp"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <filesystem>
#include <unistd.h>

namespace {

std::filesystem::path scratch() {
    auto d = std::filesystem::temp_directory_path() / ("kestrune-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
}

// One rendered frame of level 5 with its twenty enemies and the fighter, at 1280 x 720.
void BM_RenderLevelFrame(benchmark::State& state) {
    app::GameConfig config;
    config.dataDir = scratch();
    app::Game game(config);
    app::GamePort port(game.world());
    desktop::Session window(port);
    std::string why;
    if (!window.open(game.world(), true, false, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    game.boot();
    game.runFrame();
    game.world().loadScene("5");
    game.runFrame();
    if (auto* waves = game.world().findOfType<WaveMechanics>()) {
        for (int i = 0; i < static_cast<int>(waves->EnemyWaves.size()); ++i) {
            waves->StartWave(i);
        }
    }
    for (int i = 0; i < 60; ++i) {
        game.runFrame();
    }
    for (auto _ : state) {
        window.render(game.world(), 60.0);
        glFinish();
    }
}
BENCHMARK(BM_RenderLevelFrame)->Unit(benchmark::kMillisecond);

// From nothing to the first drawn frame of the splash.
void BM_StartUpToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        app::GameConfig config;
        config.dataDir = scratch();
        app::Game game(config);
        app::GamePort port(game.world());
        desktop::Session window(port);
        std::string why;
        if (!window.open(game.world(), true, false, why)) {
            state.SkipWithError(why.c_str());
            return;
        }
        game.boot();
        game.runFrame();
        window.render(game.world(), 0.0);
        glFinish();
    }
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
