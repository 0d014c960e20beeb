#include "app/game.hpp"

#include "content/build_list.hpp"
#include "services/AdServices.hpp"
#include "services/Analytics.hpp"
#include "services/AnalyticsInitializationProcess.hpp"
#include "services/run_services.hpp"
#include "services/Bridge.hpp"

#include <cstdio>
#include <system_error>

namespace app {

namespace fs = std::filesystem;

Game::Game(GameConfig config)
    : Game(std::move(config), content::gameTablesHandle()) {}

Game::Game(GameConfig config, std::shared_ptr<const content::Tables> tables)
    : config_(std::move(config)), tables_(std::move(tables)) {
    log_.setEcho(config_.echoLog);
    eng::Store::Options so;
    // A frame never waits for the disk: the store's thread writes, and quitting flushes.
    so.background = true;
    store_ = eng::Store::open(config_.dataDir / "progress.db", &log_, so);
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
    // What the store has to tell the player (full disk, read-only file...) shows as a toast.
    if (const std::string notice = store_->takeNotice(); !notice.empty()) {
        Bridge& bridge = world_->service<Bridge>();
        bridge.toast = notice;
        bridge.toastUntil = world_->clock().realSeconds() + 4.0;
        if (!config_.echoLog) {
            std::fprintf(stderr, "kestrune: %s\n", notice.c_str());
        }
    }
}

} // namespace app
