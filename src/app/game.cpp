#include "app/game.hpp"

#include "content/build_list.hpp"
#include "content/sound_bank.hpp"
#include "engine/wav_audio.hpp"
#include "services/Analytics.hpp"

#include <cstdio>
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

Game::Game(GameConfig config) : config_(std::move(config)) {
    log_.setEcho(config_.echoLog);
    store_ = eng::Store::open(config_.dataDir / "progress.db", &log_);
    eng::World::Options wo;
    wo.seed = config_.seed;
    wo.store = store_.get();
    wo.log = &log_;
    world_ = std::make_unique<eng::World>(wo);
    world_->setBuildList(content::buildList());
    if (!config_.dataDir.empty()) {
        world_->service<Analytics>().setFile(config_.dataDir / "analytics.jsonl");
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
}

} // namespace app
