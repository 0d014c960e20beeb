#pragma once

#include "engine/store.hpp"
#include "engine/world.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace app {

// Where progress and analytics live: the given directory, else $XDG_DATA_HOME/kestrune, else
// ~/.local/share/kestrune. Made (mode 0700) when missing.
std::filesystem::path resolveDataDir(const std::optional<std::string>& given);

struct GameConfig {
    std::filesystem::path dataDir;
    std::uint64_t seed = 1;
    bool echoLog = false;
    // Headless: the sound of the run is written here as it would be heard (empty: not at all).
    std::filesystem::path wav{};
};

// One run of the game: the store in its data directory, the world with the build list.
class Game {
public:
    explicit Game(GameConfig config);
    ~Game();

    eng::World& world() { return *world_; }
    eng::Store& store() { return *store_; }
    eng::Log& log() { return log_; }
    const std::filesystem::path& dataDir() const { return config_.dataDir; }

    // Build index 0, as a player starts the game.
    void boot();
    bool booted() const { return world_->sceneIndex() >= 0; }
    void runFrame(eng::Ticks realDelta = eng::kHeadlessFrame);

private:
    GameConfig config_;
    eng::Log log_;
    std::unique_ptr<eng::Store> store_;
    std::unique_ptr<eng::World> world_;
};

} // namespace app
