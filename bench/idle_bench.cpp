#include "app/game.hpp"
#include "app/game_port.hpp"
#include "app/scenario.hpp"
#include "platform/desktop/session.hpp"
#include "services/ad_services.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The screens a player may leave standing, each reached by a few lines of a scenario script and
// then run in a real window as the game's own loop runs it, at the display's 60 frames a second.
struct Screen {
    const char* name;
    const char* script;
};
const Screen kScreens[] = {
    // The splash's test ad, waiting for its close.
    {"splash ad", "boot\nad splash ready\nseconds 6.5\nexpect adshowing splash\n"},
    {"main menu", "scene MainMenu\nseconds 2\nexpect scene MainMenu\n"},
    // A street paused once its panel has come in.
    {"paused street",
     "scene 1\nseconds 3\nclick gamepausebutton\nseconds 4.1\nexpect active gamepausepanel true\n"},
    // The fight: the crowd on the fighter, everything moving.
    {"fight", "scene 1\nseconds 6\n"},
};

double cpuSeconds() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// The whole process's processor time (every thread: the software GL's included) while a screen
// stands in a window for `seconds`, as a percentage of one core, and the pictures drawn in that
// time (a still screen draws none after its first). Needs a display (run under xvfb-run).
void BM_IdleScreen(benchmark::State& state) {
    const Screen& screen = kScreens[state.range(0)];
    state.SetLabel(screen.name);
    const auto dir = std::filesystem::temp_directory_path() / ("kestrune-idle-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    app::GameConfig config;
    config.dataDir = dir;
    app::Game game(config);
    game.ads().configure(AdServices::Mode::Scripted);
    app::GamePort port(game.world());
    desktop::Session window(port);
    std::string why;
    if (!window.open(game.world(), false, false, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    std::ostringstream said;
    app::ScenarioRunner runner(game, said);
    app::addCoreCommands(runner);
    app::addUiCommands(runner);
    app::addPlayCommands(runner);
    app::addAdCommands(runner);
    std::string error;
    auto script = app::parseScript(screen.script, error);
    if (!script || runner.run(*script) != 0) {
        state.SkipWithError(("the screen was not reached: " + error + said.str()).c_str());
        return;
    }
    const double seconds = 5.0;
    double cpu = 0.0;
    std::uint64_t drawn = 0;
    std::uint64_t frames = 0;
    using clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const std::uint64_t drawnBefore = window.presented();
        const double cpuBefore = cpuSeconds();
        const auto start = clock::now();
        auto last = start;
        while (clock::now() - start < std::chrono::duration<double>(seconds) && window.pump(game.world())) {
            const auto now = clock::now();
            const double dt = std::clamp(std::chrono::duration<double>(now - last).count(), 0.0, 0.25);
            last = now;
            game.runFrame(std::max<eng::Ticks>(1, eng::secondsToTicks(dt)));
            window.render(game.world(), 60.0);
            ++frames;
        }
        cpu += cpuSeconds() - cpuBefore;
        drawn += window.presented() - drawnBefore;
    }
    const double n = static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    state.counters["cpu_percent"] = 100.0 * cpu / (seconds * n);
    state.counters["frames_per_s"] = static_cast<double>(frames) / (seconds * n);
    state.counters["drawn_per_s"] = static_cast<double>(drawn) / (seconds * n);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_IdleScreen)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
