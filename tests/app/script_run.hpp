#pragma once

#include "app/game.hpp"
#include "app/scenario.hpp"
#include "content/game_tables.hpp"
#include "services/ad_services.hpp"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace testrun {

struct ScriptRun {
    int status = -1;
    std::string out;
    // Each `dump` of the run, parsed.
    std::vector<nlohmann::json> dumps;
};

// What a run may change from the plain `kestrune --headless --script` run.
struct RunOptions {
    // Tables of the test's own in place of the game's.
    std::shared_ptr<const content::Tables> tables;
    // Where the run's sound goes, as `--wav` sends it; none when empty.
    std::filesystem::path wav;
    // Commands of the test's own, added beside the game's.
    std::function<void(app::ScenarioRunner&)> commands;
    // Looks at the game once the script has run, before it closes.
    std::function<void(app::Game&)> after;
    // Names the data directory apart from other runs of the same process.
    std::string tag = "scn";
};

// Each dump is one JSON object that starts on a line of its own.
inline std::vector<nlohmann::json> dumpsOf(const std::string& out) {
    std::vector<nlohmann::json> dumps;
    std::istringstream lines(out);
    std::string block;
    int depth = 0;
    for (std::string line; std::getline(lines, line);) {
        if (depth == 0 && line != "{") {
            continue;
        }
        block += line + "\n";
        for (char c : line) {
            depth += c == '{' ? 1 : c == '}' ? -1 : 0;
        }
        if (depth == 0) {
            dumps.push_back(nlohmann::json::parse(block));
            block.clear();
        }
    }
    return dumps;
}

// Runs a scenario script as `kestrune --headless --script` does: a fresh data directory, every
// command the game offers, scripted test ads.
inline ScriptRun runScript(const std::string& text, const RunOptions& options = {}) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("kestrune-" + options.tag + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ScriptRun r;
    std::string error;
    auto script = app::parseScript(text, error);
    EXPECT_TRUE(script) << error;
    if (!script) {
        r.out = error;
        return r;
    }
    std::ostringstream out;
    {
        app::GameConfig config{dir, 1, false};
        config.wav = options.wav;
        auto game = options.tables ? std::make_unique<app::Game>(config, options.tables)
                                   : std::make_unique<app::Game>(config);
        game->ads().configure(AdServices::Mode::Scripted);
        app::ScenarioRunner runner(*game, out);
        app::addCoreCommands(runner);
        app::addUiCommands(runner);
        app::addPlayCommands(runner);
        app::addAdCommands(runner);
        if (options.commands) {
            options.commands(runner);
        }
        r.status = runner.run(*script);
        if (options.after) {
            options.after(*game);
        }
    }
    std::filesystem::remove_all(dir);
    r.out = out.str();
    r.dumps = dumpsOf(r.out);
    return r;
}

// Only the failed lines of a run, for a failure message that shows what went wrong.
inline std::string failures(const ScriptRun& r) {
    std::istringstream in(r.out);
    std::string shown;
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with("ok ")) {
            shown += line + "\n";
        }
    }
    return shown;
}

} // namespace testrun
