#pragma once

#include "app/game.hpp"
#include "app/scenario.hpp"
#include "services/ad_services.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace testrun {

struct ScriptRun {
    int status;
    std::string out;
};

// Runs a scenario script as `kestrune --headless --script` does: a fresh data directory, every
// command the game offers.
inline ScriptRun runScript(const std::string& text) {
    const auto dir = std::filesystem::temp_directory_path() / ("kestrune-scn-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::string error;
    auto script = app::parseScript(text, error);
    EXPECT_TRUE(script) << error;
    if (!script) {
        return {-1, error};
    }
    std::ostringstream out;
    int status = 0;
    {
        app::Game game({dir, 1, false});
        game.ads().configure(AdServices::Mode::Scripted);
        app::ScenarioRunner runner(game, out);
        app::addCoreCommands(runner);
        app::addUiCommands(runner);
        app::addPlayCommands(runner);
        app::addAdCommands(runner);
        status = runner.run(*script);
    }
    std::filesystem::remove_all(dir);
    return {status, out.str()};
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
