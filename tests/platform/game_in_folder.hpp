#pragma once

#include "app/game.hpp"
#include "app/game_port.hpp"
#include "engine/world.hpp"

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace testwindow {

// A folder of the test's own under the temporary one, gone with it.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& name)
        : path_(std::filesystem::temp_directory_path() /
                ("kestrune-" + name + "-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A game whose progress lives in a scratch folder, and the port a window draws it through: what
// a windowed test starts from. The folder outlives the game (its store closes first).
struct GameInFolder {
    explicit GameInFolder(const std::string& name)
        : dir(name), game(configIn(dir.path())), port(game.world()) {}

    // Boots the game, loads `scene` and runs `frames` frames of it.
    void bootInto(const char* scene, int frames) {
        game.boot();
        game.runFrame();
        game.world().loadScene(scene);
        for (int i = 0; i < frames; ++i) {
            game.runFrame();
        }
    }

    ScratchDir dir;
    app::Game game;
    app::GamePort port;

private:
    static app::GameConfig configIn(const std::filesystem::path& folder) {
        app::GameConfig config;
        config.dataDir = folder;
        return config;
    }
};

} // namespace testwindow
