#include "app/game.hpp"
#include "app/options.hpp"
#include "app/scenario.hpp"
#include "services/AdServices.hpp"
#include "platform/headless/headless_loop.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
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
    app::Game game(config);
    game.world().service<AdServices>().configure(AdServices::Mode::Scripted);
    app::ScenarioRunner runner(game, std::cout);
    app::addCoreCommands(runner);
    app::addUiCommands(runner);
    app::addPlayCommands(runner);
    app::addAdCommands(runner);
    return runner.run(*script);
}

bool hasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wl && *wl);
}

// Until the window and the bot exist, the game runs headless and reports where it goes.
int runHeadlessDemo(const app::Options& o) {
    app::GameConfig config;
    config.dataDir = app::resolveDataDir(o.dataDir);
    config.seed = o.seed;
    config.echoLog = true;
    app::Game game(config);
    game.world().service<AdServices>().configure(AdServices::Mode::Demo);
    game.boot();
    std::string scene;
    platform::HeadlessLoop::run(
        [&] {
            game.runFrame();
            if (game.world().sceneName() != scene) {
                scene = game.world().sceneName();
                std::printf("scene %s\n", scene.c_str());
            }
            return !game.world().quitRequested();
        },
        600);
    std::printf("ran %llu frames\n", static_cast<unsigned long long>(game.world().clock().frame()));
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
    if (!o.headless && !hasDisplay()) {
        std::puts("kestrune: no display found; running the game headless");
    } else if (!o.headless) {
        std::puts("kestrune: this build has no window yet; running the game headless");
    }
    return runHeadlessDemo(o);
}
