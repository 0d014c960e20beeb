#include "app/data_dir.hpp"
#include "app/game.hpp"
#include "app/scenario.hpp"
#include "services/ad_services.hpp"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

// Any text is either a script or a clear error; a script then runs against a headless game, for a
// bounded number of frames, and nothing may crash on the way.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto script = app::parseScript(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!script) {
        if (error.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    std::string why;
    auto dir = app::ScratchDir::make(why);
    if (!dir) {
        return 0;
    }
    app::GameConfig config;
    config.dataDir = dir->path();
    std::ostringstream out;
    {
        app::Game game(config);
        game.ads().configure(AdServices::Mode::Scripted);
        app::ScenarioRunner runner(game, out);
        app::addCoreCommands(runner);
        app::addUiCommands(runner);
        app::addPlayCommands(runner);
        app::addAdCommands(runner);
        runner.limitFrames(600);
        const int status = runner.run(*script);
        if (status != 0 && status != 1) {
            __builtin_trap();
        }
    }
    return 0;
}
