#include "app/game.hpp"
#include "app/game_port.hpp"
#include "brawler/WaveMechanics.hpp"
#include "engine/draw_list.hpp"
#include "engine/game_hooks.hpp"
#include "platform/desktop/session.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <epoxy/gl.h>
#include <filesystem>
#include <unistd.h>

namespace {

std::filesystem::path scratch() {
    auto d = std::filesystem::temp_directory_path() / ("kestrune-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
}

// The game's side of the seam, with the people taken out of the frame when asked: the cost of
// the units is the difference.
class Hooks final : public eng::GameHooks {
public:
    Hooks(eng::World& world, bool drawUnits) : port_(world), units_(drawUnits) {}
    void platformReady(const eng::PlatformServices& s) override { port_.platformReady(s); }
    void keyPressed(eng::KeyCode k) override { port_.keyPressed(k); }
    void touchBegan(int id, eng::Vec2 at) override { port_.touchBegan(id, at); }
    void touchMoved(int id, eng::Vec2 at) override { port_.touchMoved(id, at); }
    void touchEnded(int id, eng::Vec2 at) override { port_.touchEnded(id, at); }
    void focusLost() override { port_.focusLost(); }
    void focusGained() override { port_.focusGained(); }
    void quitAsked() override { port_.quitAsked(); }
    void windowResized(int w, int h) override { port_.windowResized(w, h); }
    void buildFrame(eng::DrawList& out, double fps) override {
        port_.buildFrame(out, fps);
        out.frameRateCap = 0; // no limiter: the cost of the frame itself
        units += out.units.size();
        if (!units_) {
            out.units.clear();
        }
    }
    std::size_t units = 0;

private:
    app::GamePort port_;
    bool units_;
};

// Real frames of level 5 at 1280 x 720 with its twenty enemies and the fighter: the simulation
// steps each frame, then the frame is drawn and finished; no frame-rate limit. Argument 1 draws
// the people, 0 leaves them out.
void BM_LevelFrame(benchmark::State& state) {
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
    // The enemies come at the fighter; the fighter stands, so the crowd stays on screen.
    window.render(game.world(), 60.0);
    hooks.units = 0;
    for (auto _ : state) {
        game.runFrame();
        window.render(game.world(), 60.0);
        glFinish();
    }
    state.counters["units"] =
        static_cast<double>(hooks.units) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}
BENCHMARK(BM_LevelFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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
