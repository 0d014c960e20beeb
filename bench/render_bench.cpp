#include "app/game.hpp"
#include "app/game_port.hpp"
#include "brawler/health_system.hpp"
#include "brawler/level_init.hpp"
#include "brawler/wave_mechanics.hpp"
#include "combat/fighter_controller.hpp"
#include "engine/draw_list.hpp"
#include "engine/game_hooks.hpp"
#include "level/level_play_manager.hpp"
#include "platform/desktop/session.hpp"

#include <SDL.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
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

// The game's side of the seam, with the people taken out of the frame when asked: the cost of
// the units is the difference.
class Hooks final : public app::GamePort {
public:
    Hooks(eng::World& world, bool drawUnits) : app::GamePort(world), units_(drawUnits) {}
    void buildFrame(eng::DrawList& out, double fps) override {
        app::GamePort::buildFrame(out, fps);
        out.frameRateCap = 0; // no limiter: the cost of the frame itself
        units += out.units.size();
        if (!units_) {
            out.units.clear();
        }
    }
    std::size_t units = 0;

private:
    bool units_;
};

// Real frames of level 5 at 1280 x 720 with its twenty enemies and the fighter: the simulation
// steps each frame, then the frame is drawn and finished; no frame-rate limit. Argument 1 draws
// the people, 0 leaves them out.
void BM_RenderLevelFrame(benchmark::State& state) {
    app::GameConfig config;
    config.dataDir = scratch();
    app::Game game(config);
    Hooks hooks(game.world(), state.range(0) != 0);
    desktop::Session window(hooks);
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
    // The enemies come at the fighter; the fighter is kept on its feet and the clock topped up,
    // so the crowd stays on screen, fighting, and no end-of-level panel covers the street.
    auto keepFighting = [&game] {
        eng::World& w = game.world();
        if (auto* fighter = w.findOfType<PlayerCombat>()) {
            if (auto* hp = fighter->object().get<HealthSystem>()) {
                hp->CurrentHp = hp->MaxHp;
            }
        }
        if (auto* gm = w.findOfType<LevelPlay>()) {
            gm->levelTime = std::max(gm->levelTime, 100);
        }
    };
    // Five seconds in, the crowd has come round the fighter.
    for (int i = 0; i < 300; ++i) {
        game.runFrame();
        keepFighting();
    }
    window.render(game.world(), 60.0);
    // A picture of the first frame measured (the same each run: the game is deterministic), to
    // compare the look before and after a change.
    if (const char* shot = std::getenv("KESTRUNE_BENCH_SHOT")) {
        glFinish();
        window.screenshot(std::string(shot) + (state.range(0) != 0 ? "-people.png" : "-street.png"));
    }
    hooks.units = 0;
    for (auto _ : state) {
        game.runFrame();
        keepFighting();
        window.render(game.world(), 60.0);
        glFinish();
    }
    state.counters["units"] =
        static_cast<double>(hooks.units) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}
BENCHMARK(BM_RenderLevelFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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
