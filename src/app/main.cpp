#include "app/autoplay.hpp"
#include "app/game.hpp"
#include "app/options.hpp"
#include "app/replay.hpp"
#include "app/scenario.hpp"
#include "platform/desktop/session.hpp"
#include "platform/headless/headless_loop.hpp"
#include "services/AdServices.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A scenario run starts from an empty store: unless told where, it gets a directory of its own
// that is removed afterwards.
class ScratchDir {
public:
    ScratchDir() {
        std::string tmpl = (fs::temp_directory_path() / "kestrune-run-XXXXXX").string();
        if (::mkdtemp(tmpl.data())) {
            path_ = tmpl;
        }
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!path_.empty()) {
            fs::remove_all(path_, ec);
        }
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

bool hasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wl && *wl);
}

int runScript(const app::Options& o) {
    std::ifstream in(*o.script, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "kestrune: cannot read script %s\n", o.script->c_str());
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto script = app::parseScript(text.str(), error);
    if (!script) {
        std::printf("FAIL %s\n0 passed, 1 failed\n", error.c_str());
        return 1;
    }
    ScratchDir scratch;
    app::GameConfig config;
    config.dataDir = o.dataDir ? app::resolveDataDir(o.dataDir) : scratch.path();
    config.seed = o.seed;
    config.wav = o.wav.value_or("");
    app::Game game(config);
    game.world().service<AdServices>().configure(AdServices::Mode::Scripted);
    app::ScenarioRunner runner(game, std::cout);
    app::addCoreCommands(runner);
    app::addUiCommands(runner);
    app::addPlayCommands(runner);
    app::addAdCommands(runner);
    std::unique_ptr<desktop::Session> window;
    if (o.screenshot) {
        // The real renderer, offscreen when there is no display, for a picture of the last frame.
        window = std::make_unique<desktop::Session>();
        std::string why;
        if (!window->open(game.world(), !hasDisplay(), false, why)) {
            std::fprintf(stderr, "kestrune: cannot render the screenshot: %s\n", why.c_str());
            return 2;
        }
    }
    const int status = runner.run(*script);
    if (window) {
        window->render(game.world(), 0.0);
        if (!window->screenshot(*o.screenshot)) {
            std::fprintf(stderr, "kestrune: cannot write %s\n", o.screenshot->c_str());
            return 2;
        }
        std::printf("screenshot %s\n", o.screenshot->c_str());
    }
    return status;
}

// The game in a window: measured frames, the player's input, sound.
int runWindow(const app::Options& o) {
    app::GameConfig config;
    config.dataDir = app::resolveDataDir(o.dataDir);
    config.seed = o.seed;
    config.echoLog = true;
    app::Game game(config);
    std::unique_ptr<app::Recorder> recorder;
    if (o.record) {
        // A recorded session must replay exactly: ads fill at once and end by themselves.
        game.world().service<AdServices>().configure(AdServices::Mode::Demo);
        game.world().service<AdServices>().ads().settings.latencySeconds = 0.0;
        recorder = std::make_unique<app::Recorder>();
        std::string why;
        if (!recorder->open(*o.record, {o.seed, app::versionText(), 1, 0, false, game.store().snapshot()},
                            why)) {
            std::fprintf(stderr, "kestrune: %s\n", why.c_str());
            return 2;
        }
    } else {
        game.world().service<AdServices>().configure(AdServices::Mode::Play);
    }
    desktop::Session window;
    std::string why;
    if (!window.open(game.world(), false, true, why)) {
        std::fprintf(stderr, "kestrune: %s\n", why.c_str());
        return -1;
    }
    window.setScreenshotDir(config.dataDir);
    window.setAdsCloseThemselves(recorder != nullptr);
    game.boot();
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    double fps = 60.0;
    while (window.pump(game.world())) {
        const auto now = clock::now();
        const double seconds = std::clamp(std::chrono::duration<double>(now - last).count(), 0.0, 0.25);
        last = now;
        const eng::Ticks delta = std::max<eng::Ticks>(1, eng::secondsToTicks(seconds));
        if (recorder) {
            recorder->frame(game.world().input(), delta);
        }
        game.runFrame(delta);
        if (recorder) {
            game.world().service<AdServices>().ads().settle();
            recorder->after(game.world());
        }
        fps = seconds > 0.0 ? fps * 0.95 + (1.0 / seconds) * 0.05 : fps;
        window.render(game.world(), fps);
    }
    game.world().quit();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = app::parseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "kestrune: %s (see kestrune --help)\n", error.c_str());
        return 2;
    }
    const app::Options& o = *options;
    if (o.help) {
        std::fputs(app::usage(), stdout);
        return 0;
    }
    if (o.version) {
        std::puts(app::versionText());
        return 0;
    }
    if (o.script) {
        return runScript(o);
    }
    if (o.replay) {
        return app::runReplay(o, std::cout);
    }
    if (o.autoplay) {
        return app::runAutoplay(o, std::cout);
    }
    if (!o.headless && !o.autoplay && hasDisplay()) {
        const int status = runWindow(o);
        if (status >= 0) {
            return status;
        }
        std::puts("kestrune: the window could not open; running the game headless");
    } else if (!o.headless) {
        std::puts("kestrune: no display found; the bot plays level 1 with fighter 0, headless");
    }
    return app::runAutoplay(o, std::cout);
}
