#include "app/game.hpp"

#include "content/build_list.hpp"
#include "services/AdServices.hpp"
#include "services/Analytics.hpp"
#include "services/AnalyticsInitializationProcess.hpp"
#include "services/run_services.hpp"

#include <cstdlib>
#include <system_error>

namespace app {

namespace fs = std::filesystem;

fs::path resolveDataDir(const std::optional<std::string>& given) {
    fs::path dir;
    if (given && !given->empty()) {
        dir = *given;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        dir = fs::path(xdg) / "kestrune";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        dir = fs::path(home) / ".local" / "share" / "kestrune";
    } else {
        dir = fs::current_path() / "kestrune-data";
    }
    std::error_code ec;
    if (!fs::exists(dir, ec)) {
        fs::create_directories(dir, ec);
        fs::permissions(dir, fs::perms::owner_all, ec);
    }
    return dir;
}

Game::Game(GameConfig config)
    : Game(std::move(config), content::gameTablesHandle()) {}

Game::Game(GameConfig config, std::shared_ptr<const content::Tables> tables)
    : config_(std::move(config)), tables_(std::move(tables)) {
    log_.setEcho(config_.echoLog);
    store_ = eng::Store::open(config_.dataDir / "progress.db", &log_);
    eng::World::Options wo;
    wo.seed = config_.seed;
    wo.store = store_.get();
    wo.log = &log_;
    world_ = std::make_unique<eng::World>(wo);
    services::installRunServices(*world_);
    ads_ = world_->find<AdServices>();
    analytics_ = world_->find<Analytics>();
    analyticsCheck_ = world_->find<AnalyticsCheck>();
    content::installTables(*world_, tables_);
    world_->setBuildList(content::buildList(tables_));
    if (!config_.dataDir.empty()) {
        analytics_->setFile(config_.dataDir / "analytics.jsonl");
    }
}

Game::~Game() {
    // The world's components may still touch the store as they go.
    world_.reset();
    store_.reset();
}

void Game::boot() {
    world_->loadScene(0);
}

void Game::runFrame(eng::Ticks realDelta) {
    world_->runFrame(realDelta);
}

} // namespace app
