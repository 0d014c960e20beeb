#pragma once

#include "engine/store.hpp"
#include "engine/world.hpp"
#include "state/calendar.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

namespace content {
struct Tables;
}
class AdServices;
class Analytics;
class AnalyticsCheck;

namespace app {

struct GameConfig {
    std::filesystem::path dataDir;
    std::uint64_t seed = 1;
    bool echoLog = false;
    // Headless: the sound of the run is written here as it would be heard (empty: not at all).
    std::filesystem::path wav{};
    // How long the end of a run keeps trying to save what the file has not taken yet.
    std::chrono::milliseconds saveWait{5000};
    // The day the game sees; the machine's when none is given.
    std::optional<CalendarDate> date{};
};

// The exit status of a run that ended with changes it could not save, whatever else it did.
inline constexpr int kUnsavedExit = 3;

// One run of the game: the store in its data directory, the world with the build list.
class Game {
public:
    explicit Game(GameConfig config);
    // A game on other tables than the game's own (a test's extra level or fighter).
    Game(GameConfig config, std::shared_ptr<const content::Tables> tables);
    ~Game();

    eng::World& world() { return *world_; }
    eng::Store& store() { return *store_; }
    eng::Log& log() { return log_; }
    // The run's services, made at start-up.
    AdServices& ads() { return *ads_; }
    Analytics& analytics() { return *analytics_; }
    AnalyticsCheck& analyticsCheck() { return *analyticsCheck_; }
    const std::filesystem::path& dataDir() const { return config_.dataDir; }

    // Build index 0, as a player starts the game.
    void boot();
    bool booted() const { return world_->sceneIndex() >= 0; }
    void runFrame(eng::Ticks realDelta = eng::kHeadlessFrame);
    // The end of a run: the last tries at the progress file, told on `out` (and through `show`,
    // which a window uses to draw the line); kUnsavedExit when changes could not be saved,
    // else `status`.
    int endRun(int status, std::ostream& out, const std::function<void(const std::string&)>& show = {});

private:
    GameConfig config_;
    std::shared_ptr<const content::Tables> tables_;
    eng::Log log_;
    std::unique_ptr<eng::Store> store_;
    std::unique_ptr<eng::World> world_;
    AdServices* ads_ = nullptr;
    Analytics* analytics_ = nullptr;
    AnalyticsCheck* analyticsCheck_ = nullptr;
};

} // namespace app
