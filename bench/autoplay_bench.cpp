#include "app/bot.hpp"
#include "app/game.hpp"
#include "engine/store.hpp"
#include "level/level_play_manager.hpp"
#include "services/ad_services.hpp"
#include "state/game_tables.hpp"
#include "state/keys.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The bot plays level 20 with fighter 4 headless from the splash screen through the menus to the
// street's end, as `kestrune --autoplay --level 20 --fighter 4` does. The counter is the play time of the
// frames really run (each one sixtieth of a second) per second of wall time.
void BM_AutoplayLevel20(benchmark::State& state) {
    constexpr int kLevel = 20;
    constexpr int kFighter = 4;
    const auto dir =
        std::filesystem::temp_directory_path() / ("kestrune-bench-" + std::to_string(::getpid()));
    std::int64_t frames = 0;
    double wall = 0.0;
    int won = 0;
    double played = 0.0;
    for (auto _ : state) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        app::GameConfig config;
        config.dataDir = dir;
        app::Game game(config);
        AdServices& ads = game.ads();
        ads.configure(AdServices::Mode::Demo);
        ads.ads().settings.latencySeconds = 0.0;
        game.store().write(keys::levelsUnlocked, kLevel - 1);
        game.store().write(gameTables(game.world()).fighter(kFighter).purchaseKey, 1);
        game.store().write(keys::chosenFighter, kFighter);
        app::Bot bot({kLevel, kFighter, true});
        eng::World& w = game.world();
        const auto t0 = std::chrono::steady_clock::now();
        game.boot();
        // As the autoplay's own bound: the level's time and a margin, at 60 frames a second.
        const std::int64_t limit = static_cast<std::int64_t>(gameTables(w).level(kLevel).time + 150) * 60;
        std::int64_t n = 0;
        while (bot.outcome() == app::Bot::Outcome::Playing && n < limit) {
            bot.act(w);
            game.runFrame();
            ads.ads().settle();
            ++n;
        }
        played += w.clock().gameSeconds();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        frames += n;
        won += bot.outcome() == app::Bot::Outcome::Won ? 1 : 0;
    }
    std::filesystem::remove_all(dir);
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["times_real_time"] = wall > 0.0 ? static_cast<double>(frames) / 60.0 / wall : 0.0;
    state.counters["game_seconds"] = played / static_cast<double>(state.iterations());
    state.counters["won"] = won;
}
BENCHMARK(BM_AutoplayLevel20)->Unit(benchmark::kMillisecond)->Iterations(3);

// The peak resident memory of `kestrune --headless --autoplay --level 20 --fighter 4`, a new
// process each time, as the system accounts for it when the process ends.
void BM_PeakMemoryLevel20(benchmark::State& state) {
    std::error_code ec;
    const auto game =
        std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "kestrune";
    if (ec || !std::filesystem::exists(game)) {
        state.SkipWithError("the game's program is not built beside the benchmarks");
        return;
    }
    std::string program = game.string();
    std::string args[] = {"--headless", "--autoplay", "--level", "20", "--fighter", "4"};
    char* argv[] = {program.data(), args[0].data(), args[1].data(), args[2].data(),
                    args[3].data(), args[4].data(), args[5].data(), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    double peak = 0.0;
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv, environ) != 0) {
            state.SkipWithError("the game could not be started");
            break;
        }
        int status = 0;
        rusage use{};
        ::wait4(pid, &status, 0, &use);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the bot did not win level 20");
            break;
        }
        peak = std::max(peak, static_cast<double>(use.ru_maxrss) / 1024.0); // KiB to MiB
    }
    posix_spawn_file_actions_destroy(&quiet);
    state.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_PeakMemoryLevel20)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
