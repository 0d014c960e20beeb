#pragma once

#include "app/game.hpp"
#include "app/game_port.hpp"
#include "app/scenario.hpp"
#include "engine/draw_list.hpp"
#include "services/ad_services.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

namespace testseam {

// A headless game driven by scenario lines, with the game's side of the platform seam beside it,
// as a window would hold it. Each fixture keeps its own data folder, named by `tag`; a fixture
// can close the game and launch it again on that folder, as a player's next launch finds it.
class GameSeam {
protected:
    explicit GameSeam(const std::string& tag)
        : dir_(std::filesystem::temp_directory_path() /
               ("kestrune-" + tag + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir_);
        launch();
    }
    ~GameSeam() {
        close();
        std::filesystem::remove_all(dir_);
    }
    GameSeam(const GameSeam&) = delete;
    GameSeam& operator=(const GameSeam&) = delete;

    void close() {
        port_.reset();
        runner_.reset();
        game_.reset();
    }
    // A launch on the data folder as the last one left it, its sound written to `wav` if given.
    void launch(const std::filesystem::path& wav = {}) {
        close();
        app::GameConfig config{dir_, 1, false};
        config.wav = wav;
        game_ = std::make_unique<app::Game>(config);
        game_->ads().configure(AdServices::Mode::Scripted);
        runner_ = std::make_unique<app::ScenarioRunner>(*game_, out_);
        app::addCoreCommands(*runner_);
        app::addUiCommands(*runner_);
        app::addPlayCommands(*runner_);
        app::addAdCommands(*runner_);
        port_ = std::make_unique<app::GamePort>(game_->world());
    }
    void run(const std::string& text) {
        std::string error;
        auto script = app::parseScript(text, error);
        ASSERT_TRUE(script) << error;
        ASSERT_EQ(runner_->run(*script), 0) << out_.str();
    }
    const eng::DrawList& frame() {
        port_->buildFrame(list_, 0.0);
        return list_;
    }

    std::filesystem::path dir_;
    std::ostringstream out_;
    std::unique_ptr<app::Game> game_;
    std::unique_ptr<app::ScenarioRunner> runner_;
    std::unique_ptr<app::GamePort> port_;
    eng::DrawList list_;
};

} // namespace testseam
