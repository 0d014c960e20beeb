// Where the render benchmark's frame goes: the same level 5 frame at 1280 x 720 with the crowd
// in, each pass of the renderer finished and timed on its own (glFinish between passes, so the
// sum is a little over the frame run straight through, which is timed too). Not a benchmark of
// the library's: a tool, run by hand, e.g.
//   LP_NUM_THREADS=2 SDL_VIDEODRIVER=offscreen build-ci/bench/render_passes [frames] [step]
// where `step` is the automatic ladder's rung to hold (0 the best), or `auto` (the default): the
// rung automatic quality settles on while warming up, as in the benchmark, then held.
#include "app/game.hpp"
#include "app/game_port.hpp"
#include "brawler/health_system.hpp"
#include "brawler/wave_mechanics.hpp"
#include "combat/fighter_controller.hpp"
#include "crowded_street.hpp"
#include "engine/draw_list.hpp"
#include "level/level_play_manager.hpp"
#include "platform/desktop/gl_renderer.hpp"
#include "platform/desktop/session.hpp"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <epoxy/gl.h>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Processor time of each of the process's threads so far, ns (the first field of schedstat):
// what the drawing threads spent on a pass, whatever else the machine is doing.
std::map<int, double> threadTimes() {
    std::map<int, double> out;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        if (FILE* f = std::fopen((task.path() / "schedstat").c_str(), "r")) {
            double ns = 0.0;
            if (std::fscanf(f, "%lf", &ns) == 1) {
                out[std::atoi(task.path().filename().c_str())] = ns;
            }
            std::fclose(f);
        }
    }
    return out;
}

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double median(std::vector<double> v) {
    if (v.empty()) {
        return 0.0;
    }
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// What each pass of the probed frames cost, by the pass's name, in the order first seen.
struct PassLog {
    std::map<std::string, std::vector<double>> passes;
    bool counting = false;
    std::vector<std::string> order;
    std::vector<double> straight;
    std::vector<double> probedTotal;
    Clock::time_point mark;
    std::map<std::string, std::vector<double>> handed;
    // Triangles handed to the rasteriser and samples that passed the depth test, each pass.
    std::map<std::string, std::vector<double>> triangles;
    std::map<std::string, std::vector<double>> samples;
    GLuint queries[2] = {0, 0};
    // Processor time of the main thread and of the GL's drawing threads, each pass.
    std::map<std::string, std::vector<double>> mainCpu;
    std::map<std::string, std::vector<double>> fillCpu;
    const int self = ::getpid();
    std::map<int, double> lastTimes;

    PassLog() { glGenQueries(2, queries); }
    PassLog(const PassLog&) = delete;
    PassLog& operator=(const PassLog&) = delete;
    ~PassLog() { glDeleteQueries(2, queries); }

    void beginQueries() {
        glBeginQuery(GL_PRIMITIVES_GENERATED, queries[0]);
        glBeginQuery(GL_SAMPLES_PASSED, queries[1]);
    }
    void endQueries(const std::string& name) {
        glEndQuery(GL_PRIMITIVES_GENERATED);
        glEndQuery(GL_SAMPLES_PASSED);
        GLuint64 t = 0;
        GLuint64 px = 0;
        glGetQueryObjectui64v(queries[0], GL_QUERY_RESULT, &t);
        glGetQueryObjectui64v(queries[1], GL_QUERY_RESULT, &px);
        triangles[name].push_back(static_cast<double>(t));
        samples[name].push_back(static_cast<double>(px) / (1280.0 * 720.0));
    }
    void cpuSplit(const std::string& name) {
        const std::map<int, double> now = threadTimes();
        double mine = 0.0;
        double theirs = 0.0;
        for (const auto& [tid, ns] : now) {
            const auto was = lastTimes.find(tid);
            const double d = (ns - (was == lastTimes.end() ? ns : was->second)) * 1e-6;
            (tid == self ? mine : theirs) += d;
        }
        mainCpu[name].push_back(mine);
        fillCpu[name].push_back(theirs);
        lastTimes = now;
    }
    // A pass handed to the GL: finished, and its time, triangles and processor time kept.
    void probe(const char* name) {
        const auto before = Clock::now();
        glFinish();
        cpuSplit(name);
        if (counting) {
            endQueries(name);
            beginQueries();
        }
        const auto now = Clock::now();
        auto& v = passes[name];
        if (v.empty()) {
            order.push_back(name);
        }
        v.push_back(ms(now - mark));
        handed[name].push_back(ms(before - mark));
        mark = now;
    }
    void report() {
        std::printf("frame straight through: %.2f ms median; passes finished one by one: %.2f ms\n",
                    median(straight), median(probedTotal));
        std::printf("  %-24s %9s %9s %10s %8s %9s %9s\n", "pass", "finished", "handed", "triangles",
                    "screens", "main cpu", "fill cpu");
        for (const std::string& name : order) {
            std::printf("  %-24s %6.2f ms %6.2f ms %10.0f %8.2f %6.2f ms %6.2f ms\n", name.c_str(),
                        median(passes[name]), median(handed[name]), median(triangles[name]),
                        median(samples[name]), median(mainCpu[name]), median(fillCpu[name]));
        }
    }
};

// Warmed up as the benchmark is, until the crowd is in the picture: the frames warmed up. To
// find the rung automatic quality settles on, every frame is drawn, else every tenth only, to
// see who is in the picture.
int warmUp(app::Game& game, const bench::StreetHooks& hooks, desktop::Session& window, bool automatic) {
    window.setHiddenFollowsAutomatic(automatic);
    int i = 0;
    for (; i < 6000; ++i) {
        game.runFrame();
        bench::keepFighting(game.world());
        if (automatic || i % 10 == 0) {
            window.render(game.world(), 60.0);
            if (i >= 300 && window.unitsDrawn() == static_cast<int>(hooks.listed)) {
                break;
            }
        }
    }
    window.setHiddenFollowsAutomatic(false);
    return i;
}

// The rung held from here on: the one automatic quality settled on, or `step` of the ladder
// (the window's first picture chose automatic quality, so a rung set now stays).
int holdRung(desktop::GlRenderer& r, bool automatic, int step) {
    const auto ladder = r.ladder();
    if (automatic) {
        return static_cast<int>(std::find(ladder.begin(), ladder.end(), r.quality()) - ladder.begin());
    }
    step = std::clamp(step, 0, static_cast<int>(ladder.size()) - 1);
    r.setQuality(ladder[static_cast<std::size_t>(step)]);
    return step;
}

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 120;
    const bool automatic = argc <= 2 || std::string(argv[2]) == "auto";
    int step = automatic ? 0 : std::atoi(argv[2]);
    const bool people = !(argc > 3 && std::string(argv[3]) == "street");
    app::GameConfig config;
    config.dataDir =
        std::filesystem::temp_directory_path() / ("kestrune-passes-" + std::to_string(::getpid()));
    std::filesystem::create_directories(config.dataDir);
    app::Game game(config);
    bench::StreetHooks hooks(game.world());
    desktop::Session window(hooks);
    std::string why;
    if (!window.open(game.world(), true, false, why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    bench::startCrowdedStreet(game);
    desktop::GlRenderer* r = window.renderer();
    const int i = warmUp(game, hooks, window, automatic);
    step = holdRung(*r, automatic, step);
    hooks.leaveOutUnits = !people;
    PassLog log;
    for (int f = 0; f < frames; ++f) {
        game.runFrame();
        bench::keepFighting(game.world());
        const bool probed = f % 2 == 1;
        log.counting = probed && f % 4 == 3;
        if (log.counting) {
            log.beginQueries();
        }
        r->setPassProbe(probed
                            ? std::function<void(const char*)>([&log](const char* name) { log.probe(name); })
                            : nullptr);
        if (probed) {
            log.lastTimes = threadTimes();
        }
        const auto start = Clock::now();
        log.mark = start;
        window.render(game.world(), 60.0);
        glFinish();
        const auto end = Clock::now();
        if (log.counting) {
            log.endQueries("swap");
        }
        if (probed) {
            log.cpuSplit("swap");
            log.passes["swap"].push_back(ms(end - log.mark));
            log.handed["swap"].push_back(0.0);
            log.probedTotal.push_back(ms(end - start));
        } else {
            log.straight.push_back(ms(end - start));
        }
    }
    log.order.push_back("swap");
    std::printf(
        "warm-up %d frames, %d of %zu people drawn, step %d%s (scale %.2f shadows %d maps %d bloom %d)\n", i,
        window.unitsDrawn(), hooks.listed, step, automatic ? ", where automatic settled" : "",
        static_cast<double>(r->quality().scale), r->quality().shadows ? 1 : 0,
        r->quality().shadowMaps ? 1 : 0, r->quality().bloom ? 1 : 0);
    log.report();
    if (const char* shot = std::getenv("KESTRUNE_BENCH_SHOT")) {
        r->setPassProbe(nullptr);
        window.screenshot(shot);
    }
    std::filesystem::remove_all(config.dataDir);
    return 0;
}
