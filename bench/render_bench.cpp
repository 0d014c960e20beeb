#include "app/game.hpp"
#include "app/game_port.hpp"
#include "brawler/health_system.hpp"
#include "brawler/level_init.hpp"
#include "brawler/wave_mechanics.hpp"
#include "combat/fighter_controller.hpp"
#include "crowded_street.hpp"
#include "engine/draw_list.hpp"
#include "engine/game_hooks.hpp"
#include "level/level_play_manager.hpp"
#include "platform/desktop/gl_renderer.hpp"
#include "platform/desktop/session.hpp"

#include <SDL.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <epoxy/gl.h>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

std::filesystem::path scratch() {
    auto d = std::filesystem::temp_directory_path() / ("kestrune-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
}

// Real frames of level 5 at 1280 x 720 with its twenty enemies and the fighter: the simulation
// steps each frame, then the frame is drawn and finished; no frame-rate limit. Argument 1 draws
// the people, 0 leaves them out. The quality is automatic and follows the frames as a player's
// window does: the rung it is on is counted (0 the best).
void BM_RenderLevelFrame(benchmark::State& state) {
    app::GameConfig config;
    config.dataDir = scratch();
    app::Game game(config);
    bench::StreetHooks hooks(game.world());
    desktop::Session window(hooks);
    std::string why;
    if (!window.open(game.world(), true, false, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    SDL_GL_SetSwapInterval(0);
    window.setHiddenFollowsAutomatic(true);
    const auto rung = [&] { return static_cast<double>(window.renderer()->automaticStep()); };
    bench::startCrowdedStreet(game);
    // Warmed up until the crowd has come in: the frames go on until every person of the list is
    // in the picture, or until the most the camera has shown at once has not grown for ten
    // seconds (a closer camera may never show them all); at least five seconds. The people are
    // drawn while warming up in both runs, so that both measure from the same frame on.
    int most = 0;
    int sinceMost = 0;
    for (int i = 0; i < 6000 && (i < 300 || sinceMost < 600); ++i) {
        game.runFrame();
        bench::keepFighting(game.world());
        window.render(game.world(), 60.0);
        const int drawn = window.unitsDrawn();
        sinceMost = drawn > most ? 0 : sinceMost + 1;
        most = std::max(most, drawn);
        if (i >= 300 && drawn == static_cast<int>(hooks.listed)) {
            break;
        }
    }
    hooks.leaveOutUnits = state.range(0) == 0;
    // A picture of the first frame measured (the same each run: the game is deterministic), to
    // compare the look before and after a change.
    if (const char* shot = std::getenv("KESTRUNE_BENCH_SHOT")) {
        window.render(game.world(), 60.0);
        glFinish();
        window.screenshot(std::string(shot) + (state.range(0) != 0 ? "-people.png" : "-street.png"));
    }
    std::int64_t listed = 0;
    std::int64_t drawn = 0;
    const double settled = rung();
    double rungs = 0.0;
    for (auto _ : state) {
        game.runFrame();
        bench::keepFighting(game.world());
        window.render(game.world(), 60.0);
        glFinish();
        listed += static_cast<std::int64_t>(hooks.listed);
        drawn += window.unitsDrawn();
        rungs += rung();
    }
    const double n = static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    // The people in the picture, drawn after culling, and the people of the frame's list.
    state.counters["units_drawn"] = static_cast<double>(drawn) / n;
    state.counters["units_listed"] = static_cast<double>(listed) / n;
    state.counters["most_in_view"] = most;
    // The quality's rung once warmed up, and on average over the frames measured.
    state.counters["rung_settled"] = settled;
    state.counters["rung_mean"] = rungs / n;
}
BENCHMARK(BM_RenderLevelFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A new process from just before it is spawned to its first presented frame, as the process
// itself tells it: the game and the bare window, named a descriptor in KESTRUNE_FIRST_FRAME_FD,
// write there the monotonic clock's time of their first frame, swapped and finished; they are
// started with KESTRUNE_EXIT_ON_FIRST_FRAME, which ends them right after it. The process's end
// (the kernel taking its memory back, 10 ms and more for the game) is not counted, but is kept
// beside it as the counter `whole_ms`: the spawn to the end of the process. A program that tells
// nothing (`true`) is timed to its end. Each iteration is one launch; the script asks for
// repetitions of one, so that it can give the fastest, the median and the slowest launch.
double monotonicSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The time the launch told on `fd`, in seconds of the monotonic clock; negative if none.
double toldTime(int fd) {
    char text[64] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    char* end = nullptr;
    const long long ns = n > 0 ? std::strtoll(text, &end, 10) : 0;
    return n > 0 && end != text && ns > 0 ? static_cast<double>(ns) * 1e-9 : -1.0;
}

void timeLaunches(benchmark::State& state, const std::filesystem::path& program,
                  std::vector<std::string> args, std::vector<std::string> extraEnv, bool tells = true) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    if (!std::filesystem::exists(program)) {
        state.SkipWithError(("not built: " + program.string()).c_str());
        return;
    }
    std::string name = program.string();
    std::vector<char*> argv{name.data()};
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    double whole = 0;
    for (auto _ : state) {
        int told[2] = {-1, -1};
        if (tells && ::pipe2(told, O_NONBLOCK) != 0) {
            state.SkipWithError("no pipe for the first frame's time");
            return;
        }
        std::string named = "KESTRUNE_FIRST_FRAME_FD=" + std::to_string(told[1]);
        std::vector<char*> env;
        for (char** e = environ; *e; ++e) {
            env.push_back(*e);
        }
        for (std::string& e : extraEnv) {
            env.push_back(e.data());
        }
        if (tells) {
            env.push_back(named.data());
        }
        env.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (tells) {
            posix_spawn_file_actions_addclose(&actions, told[0]);
        }
        const double t0 = monotonicSeconds();
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, name.c_str(), &actions, nullptr, argv.data(), env.data());
        posix_spawn_file_actions_destroy(&actions);
        if (tells) {
            ::close(told[1]);
        }
        int status = 0;
        if (spawned == 0) {
            ::waitpid(pid, &status, 0);
        }
        const double ended = monotonicSeconds();
        const double first = tells ? toldTime(told[0]) : ended;
        if (tells) {
            ::close(told[0]);
        }
        if (spawned != 0) {
            state.SkipWithError("the program could not be started");
            return;
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || first < t0) {
            state.SkipWithError("the program did not reach its first frame");
            return;
        }
        state.SetIterationTime(first - t0);
        whole += ended - t0;
    }
    const double n = static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    state.counters["whole_ms"] = whole * 1e3 / n;
}

std::filesystem::path besideBenchmarks(const std::string& name, bool up) {
    std::error_code ec;
    const auto dir = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
    return ec ? std::filesystem::path{} : (up ? dir.parent_path() : dir) / name;
}

// The game from a new process to its first presented frame of the splash, with the sound device
// the machine has (with no sound card, the sound library probes for one). Needs a display.
void BM_StartUpToFirstFrame(benchmark::State& state) {
    const auto data = scratch() / "startup";
    std::filesystem::create_directories(data);
    std::vector<std::string> env{"KESTRUNE_EXIT_ON_FIRST_FRAME=1"};
    if (state.range(0) == 0) {
        env.emplace_back("SDL_AUDIODRIVER=dummy");
    }
    timeLaunches(state, besideBenchmarks("kestrune", true), {"--data-dir", data.string()}, env);
}
BENCHMARK(BM_StartUpToFirstFrame)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// The floors: a process that does nothing (timed to its end: the whole process is its floor),
// and one that opens the game's window and GL context and presents one cleared frame.
void BM_StartUpOfTrue(benchmark::State& state) {
    timeLaunches(state, "/bin/true", {}, {}, false);
}
BENCHMARK(BM_StartUpOfTrue)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_StartUpOfBareWindow(benchmark::State& state) {
    timeLaunches(state, besideBenchmarks("bare_window", false), {}, {});
}
BENCHMARK(BM_StartUpOfBareWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The same window with one shader program made and drawn through: the GL driver's own start of
// its shader compiler and of its first drawing routine, beside the bare window's.
void BM_StartUpOfShadedWindow(benchmark::State& state) {
    timeLaunches(state, besideBenchmarks("bare_window", false), {"--shaded"}, {});
}
BENCHMARK(BM_StartUpOfShadedWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

BENCHMARK_MAIN();
