#include "app/game.hpp"
#include "app/game_port.hpp"
#include "brawler/level_init.hpp"
#include "brawler/wave_mechanics.hpp"
#include "platform/desktop/session.hpp"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <epoxy/gl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::filesystem::path scratch() {
    auto d = std::filesystem::temp_directory_path() / ("kestrune-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
}

// A frame of level 5 with its twenty enemies and the fighter at 1280 x 720, as the window plays
// it: the game's frame, then the drawing, with the frame-rate limiter and the swap's wait off.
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
    SDL_GL_SetSwapInterval(0);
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
    // The level sets its frame-rate target on load; a benchmark wants every frame it can get.
    LevelInit::current.framerate = 0;
    for (auto _ : state) {
        game.runFrame();
        window.render(game.world(), 60.0);
        glFinish();
    }
}
BENCHMARK(BM_RenderLevelFrame)->Unit(benchmark::kMillisecond);

// From a new process to its first presented frame of the splash, timed from outside: the game
// is started with KESTRUNE_EXIT_ON_FIRST_FRAME, which ends it right after that frame. Needs a
// display (run under xvfb-run).
void BM_StartUpToFirstFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    std::error_code ec;
    const auto game =
        std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "kestrune";
    if (ec || !std::filesystem::exists(game)) {
        state.SkipWithError("the game's program is not built beside the benchmarks");
        return;
    }
    const auto data = scratch() / "startup";
    std::filesystem::create_directories(data);
    std::string program = game.string();
    std::string dataArg = data.string();
    char flag[] = "--data-dir";
    char* argv[] = {program.data(), flag, dataArg.data(), nullptr};
    std::vector<char*> env;
    std::string exitFlag = "KESTRUNE_EXIT_ON_FIRST_FRAME=1";
    std::string noSound = "SDL_AUDIODRIVER=dummy";
    for (char** e = environ; *e; ++e) {
        env.push_back(*e);
    }
    env.push_back(exitFlag.data());
    env.push_back(noSound.data());
    env.push_back(nullptr);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, env.data()) != 0) {
            state.SkipWithError("the game could not be started");
            return;
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the game did not reach its first frame");
            return;
        }
    }
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace

BENCHMARK_MAIN();
