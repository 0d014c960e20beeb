#include "app/game.hpp"

#include "content/build_list.hpp"
#include "content/sound_bank.hpp"
#include "engine/wav_audio.hpp"
#include "services/ad_services.hpp"
#include "services/analytics_log.hpp"
#include "services/analytics_startup.hpp"
#include "services/platform_bridge.hpp"
#include "services/run_services.hpp"
#include "state/player_settings.hpp"

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <system_error>

namespace app {

namespace fs = std::filesystem;

Game::Game(GameConfig config) : Game(std::move(config), content::gameTablesHandle()) {}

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
    if (config_.date) {
        calendarOf(*world_).set(*config_.date);
    }
    content::installTables(*world_, tables_);
    world_->setBuildList(content::buildList(tables_));
    if (!config_.dataDir.empty()) {
        analytics_->setFile(config_.dataDir / "analytics.jsonl");
    }
    if (!config_.wav.empty()) {
        // The recording stays (tests read it); the mix behind it goes to the file.
        auto wav = std::make_unique<eng::WavAudio>(*world_, content::makeSoundBank());
        std::string why;
        if (!wav->open(config_.wav, why)) {
            // The run goes on without the file; say so where the person who asked will see it.
            log_.error("audio: " + why);
            std::fprintf(stderr, "kestrune: %s; the run goes on without it\n", why.c_str());
        } else if (eng::RecordingAudio* rec = world_->audio().recording()) {
            rec->forwardTo(std::move(wav));
        }
    }
    // The player's settings are read at start-up, so the volumes hold from the first sound on.
    world_->service<PlayerSettings>();
}

Game::~Game() {
    // The sound file is completed while the world still tells the time.
    world_->audio().backend().finish();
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
        Bridge& bridge = Bridge::of(*world_);
        bridge.toast = notice;
        bridge.toastUntil = world_->clock().realSeconds() + 4.0;
        if (!config_.echoLog) {
            std::fprintf(stderr, "kestrune: %s\n", notice.c_str());
        }
    }
}

int Game::endRun(int status, std::ostream& out, const std::function<void(const std::string&)>& show) {
    bool told = false;
    const auto waiting = [&](const std::string& line) {
        if (!told) {
            out << "kestrune: " << line << " (trying for up to " << config_.saveWait.count() / 1000 << " s)"
                << std::endl;
            told = true;
        }
        if (show) {
            show(line);
        }
    };
    const eng::Store::Ending e = store_->finish(config_.saveWait, waiting);
    const std::size_t lost = e.unsaved + e.journaled;
    if (lost == 0) {
        return status;
    }
    std::string line = std::to_string(lost) + (lost == 1 ? " change" : " changes") +
                       " could not be saved: " + eng::Store::trouble(e.health);
    if (e.journaled > 0) {
        line += "; they are kept in " + e.journal.filename().string() + " and saved at the next start";
    }
    out << "kestrune: " << line << std::endl;
    log_.error("store: " + line);
    if (show) {
        show(line);
    }
    return kUnsavedExit;
}

} // namespace app
