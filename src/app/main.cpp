/*
 * Turns the command line into one run of the game and its exit status. A scenario script, a replay
 * or the bot runs without the player's window, while the default on a desktop with a display is a
 * live window. The script and window runs share a shape: a data directory is opened, a game is
 * configured on it, ads get a mode, and the run ends through `endRun`, which yields the status.
 * When no window can be had, control falls through to the bot.
 */
#include "app/autoplay.hpp"
#include "app/data_dir.hpp"
#include "app/game.hpp"
#include "app/game_port.hpp"
#include "app/options.hpp"
#include "app/replay.hpp"
#include "app/scenario.hpp"
#include "app/stop_signal.hpp"
#ifndef __EMSCRIPTEN__
// Under node the web build has no window: replays, scripts and the bot only.
#include "platform/desktop/session.hpp"
#endif
#include "platform/headless/headless_loop.hpp"
#include "services/ad_services.hpp"
#include "services/platform_bridge.hpp"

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

#ifndef __EMSCRIPTEN__
// A variable that is set but empty counts as no display, so `DISPLAY=""` alone gives false.
bool hasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wl && *wl);
}
#endif

// Returns 2 when the run can't be set up or its picture can't be made, 1 when the script doesn't
// parse, and otherwise what `endRun` makes of the runner's result.
int runScript(const app::Options& o) {
    std::string why;
    if (!app::readableFile(*o.script, why)) {
        std::fprintf(stderr, "kestrune: cannot read script %s: %s\n", o.script->c_str(), why.c_str());
        return 2;
    }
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
        // A script that doesn't parse is reported on stdout as one failed scenario, not on stderr
        // like the setup errors.
        std::printf("FAIL %s\n0 passed, 1 failed\n", error.c_str());
        return 1;
    }
    // A scenario run starts from an empty store: unless told where, in a directory of its own.
    app::RunDir dir;
    if (!dir.open(o.dataDir, why)) {
        std::fprintf(stderr, "kestrune: %s\n", why.c_str());
        return 2;
    }
    app::GameConfig config;
    config.dataDir = dir.path();
    config.seed = o.seed;
    config.echoLog = o.verbose;
    config.wav = o.wav.value_or("");
    config.date = o.date;
    app::Game game(config);
    game.ads().configure(AdServices::Mode::Scripted);
    app::ScenarioRunner runner(game, std::cout);
    app::addCoreCommands(runner);
    app::addUiCommands(runner);
    app::addPlayCommands(runner);
    app::addAdCommands(runner);
#ifdef __EMSCRIPTEN__
    if (o.screenshot) {
        std::fprintf(stderr, "kestrune: no screenshots from this build\n");
        return 2;
    }
    return game.endRun(runner.run(*script), std::cout);
#else
    app::GamePort port(game.world());
    std::unique_ptr<desktop::Session> window;
    if (o.screenshot) {
        // The real renderer, offscreen when there is no display, for a picture of the last frame.
        window = std::make_unique<desktop::Session>(port);
        // Opened before the script runs, so a renderer that can't start ends the run before its
        // first step.
        if (!window->open(game.world(), !hasDisplay(), false, why, o.windowWidth, o.windowHeight)) {
            std::fprintf(stderr, "kestrune: cannot render the screenshot: %s\n", why.c_str());
            return 2;
        }
    }
    // The status is kept while the picture is taken: a failed scenario still gets its screenshot
    // and still returns its failure, unless the picture can't be written, which returns 2.
    const int status = game.endRun(runner.run(*script), std::cout);
    if (window) {
        // The layouts follow the window from the frames drawn: the HUD's is made the frame
        // after it is first seen.
        for (int i = 0; i < 3; ++i) {
            window->render(game.world(), 0.0);
        }
        if (!window->screenshot(*o.screenshot)) {
            std::fprintf(stderr, "kestrune: cannot write %s\n", o.screenshot->c_str());
            return 2;
        }
        std::printf("screenshot %s\n", o.screenshot->c_str());
    }
    return status;
#endif
}

#ifndef __EMSCRIPTEN__

// The game in a window: measured frames, the player's input, sound.
int runWindow(const app::Options& o) {
    std::string why;
    // Declared before the game, so it is destroyed after it: locals go in reverse order, the
    // window first, then the port, the game and this directory.
    app::RunDir dir;
    if (!dir.open(o.dataDir, why, false)) {
        std::fprintf(stderr, "kestrune: %s\n", why.c_str());
        return 2;
    }
    app::GameConfig config;
    config.dataDir = dir.path();
    config.seed = o.seed;
    config.echoLog = o.verbose;
    config.date = o.date;
    app::Game game(config);
    std::unique_ptr<app::Recorder> recorder;
    if (o.record) {
        // A recorded session must replay exactly: ads fill at once and end by themselves.
        game.ads().configure(AdServices::Mode::Demo);
        game.ads().ads().settings.latencySeconds = 0.0;
        recorder = std::make_unique<app::Recorder>();
        // The store's snapshot is taken before `boot`, so the header holds the state the session
        // starts from.
        app::ReplayHeader header{o.seed, app::versionText(), 1, 0, false, game.store().snapshot(), {}};
        // The date comes from the game's own calendar, so the header has one even when no date was
        // given in the options.
        header.date = formatDate(calendarOf(game.world()).today());
        if (!recorder->open(*o.record, header, why)) {
            std::fprintf(stderr, "kestrune: %s\n", why.c_str());
            return 2;
        }
    } else {
        game.ads().configure(AdServices::Mode::Play);
    }
    app::GamePort port(game.world());
    port.setAdsCloseThemselves(recorder != nullptr);
    desktop::Session window(port);
    if (!window.open(game.world(), false, true, why, o.windowWidth, o.windowHeight)) {
        std::fprintf(stderr, "kestrune: %s\n", why.c_str());
        // Negative tells `main` to play headless instead; the 2 returned for a bad directory or
        // recording is final.
        return -1;
    }
    window.setScreenshotDir(config.dataDir);
    game.boot();
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    double fps = 60.0;
    while (!app::stopRequested() && window.pump(game.world())) {
        const auto now = clock::now();
        // A long stall is cut short: a frame measured at 3 seconds advances the game by 0.25.
        const double seconds = std::clamp(std::chrono::duration<double>(now - last).count(), 0.0, 0.25);
        last = now;
        // At least one tick, so a frame too short to measure still moves the game on.
        const eng::Ticks delta = std::max<eng::Ticks>(1, eng::secondsToTicks(seconds));
        if (recorder) {
            // Input is recorded before the frame uses it, with the same delta that `runFrame`
            // gets.
            recorder->frame(game.world().input(), delta);
        }
        game.runFrame(delta);
        if (recorder) {
            // Ads are settled before `after` looks at the world, so what it sees includes their
            // outcome.
            game.ads().ads().settle();
            recorder->after(game.world());
        }
        // A running average: from 60, a frame of 0.02 seconds (50 a second) gives 57 + 2.5 = 59.5.
        // A frame of zero length leaves it unchanged, which avoids dividing by zero.
        fps = seconds > 0.0 ? fps * 0.95 + (1.0 / seconds) * 0.05 : fps;
        window.render(game.world(), fps);
    }
    game.world().quit();
    // The window stays up while the last changes are saved, and says why it waits.
    const int status = game.endRun(0, std::cout, [&](const std::string& line) {
        Bridge& bridge = Bridge::of(game.world());
        bridge.toast = line;
        bridge.toastUntil = game.world().clock().realSeconds() + 4.0;
        // The main loop is over by now, so each line pumps and draws a frame itself to make the
        // toast appear.
        window.pump(game.world());
        window.render(game.world(), fps);
    });
    return app::exitStatus(status);
}
#endif

} // namespace

// The first option that applies wins, in the order tested below: help and version come before any
// run, and a script before a replay or the bot.
int main(int argc, char** argv) {
    // Asked to stop, a run finishes its frame, saves and cleans up rather than dying mid-write.
    app::catchStopSignals();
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
        return app::exitStatus(runScript(o));
    }
    if (o.replay) {
        return app::exitStatus(app::runReplay(o, std::cout));
    }
    if (o.autoplay) {
        return app::exitStatus(app::runAutoplay(o, std::cout));
    }
#ifndef __EMSCRIPTEN__
    if (!o.headless && !o.autoplay && hasDisplay()) {
        const int status = runWindow(o);
        // By this point the failed run's game and directory are already destroyed, so the bot
        // starts on its own.
        if (status >= 0) {
            return status;
        }
        std::fputs("kestrune: the window could not open; running the game headless\n", stderr);
    } else if (!o.headless) {
        std::fputs("kestrune: no display found; the bot plays level 1 with fighter 0, headless\n", stderr);
    }
#endif
    // Reached when headless was asked for, when no display was found, when the window failed to
    // open, and in the web build when no earlier option applied.
    return app::exitStatus(app::runAutoplay(o, std::cout));
}
