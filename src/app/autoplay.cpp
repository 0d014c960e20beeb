#include "app/autoplay.hpp"

#include "app/bot.hpp"
#include "app/game.hpp"
#include "app/options.hpp"
#include "app/replay.hpp"
#include "engine/input.hpp"
#include "engine/store.hpp"
#include "level/gameMangerScript.hpp"
#include "services/AdServices.hpp"
#include "state/keys.hpp"

#include <filesystem>
#include <fstream>
#include <ostream>
#include <unistd.h>

namespace app {

namespace {

// A data directory of its own unless one is given: the bot must not touch a player's progress.
struct Scratch {
    std::filesystem::path path;
    bool owned = false;
    explicit Scratch(const Options& o) {
        if (o.dataDir) {
            path = resolveDataDir(o.dataDir);
            return;
        }
        path = std::filesystem::temp_directory_path() / ("kestrune-autoplay-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        owned = true;
    }
    ~Scratch() {
        if (owned) {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    }
};

// The level and fighter are the bot's to choose: open the level and own the fighter.
void prepare(eng::Store& s, int level, int fighter) {
    if (s.read(keys::levelunlock) < level - 1) {
        s.write(keys::levelunlock, level - 1);
    }
    if (fighter >= 1 && fighter <= 4) {
        s.write(keys::purchased(fighter), 1);
    }
    s.write(keys::players, fighter);
}

void deterministicAds(Game& game) {
    AdServices& ads = game.world().service<AdServices>();
    ads.configure(AdServices::Mode::Demo);
    ads.ads().settings.latencySeconds = 0.0;
}

} // namespace

int runAutoplay(const Options& o, std::ostream& out) {
    Scratch dir(o);
    GameConfig config;
    config.dataDir = dir.path;
    config.seed = o.seed;
    config.wav = o.wav.value_or("");
    Game game(config);
    deterministicAds(game);
    prepare(game.store(), o.level, o.fighter);
    std::unique_ptr<Recorder> recorder;
    if (o.record) {
        recorder = std::make_unique<Recorder>();
        std::string why;
        if (!recorder->open(
                *o.record, {o.seed, versionText(), o.level, o.fighter, true, game.store().snapshot()}, why)) {
            out << "kestrune: " << why << std::endl;
            return 2;
        }
    }
    Bot bot({o.level, o.fighter, true});
    eng::World& w = game.world();
    int won = 0;
    game.boot();
    for (int run = 1; run <= o.runs; ++run) {
        bot.reset();
        if (run > 1) {
            w.loadScene(std::to_string(o.level));
        }
        const std::uint64_t limit = static_cast<std::uint64_t>(gameMangerScript::timeFor(o.level) + 150) * 60;
        std::uint64_t frames = 0;
        double nextReport = 0.0;
        double levelStart = -1.0;
        while (bot.outcome() == Bot::Outcome::Playing && frames < limit) {
            bot.act(w);
            if (recorder) {
                recorder->frame(w.input(), eng::kHeadlessFrame);
            }
            game.runFrame();
            w.service<AdServices>().ads().settle();
            if (recorder) {
                recorder->after(w);
            }
            ++frames;
            const bool inLevel = w.sceneIndex() == o.level;
            if (inLevel && levelStart < 0.0) {
                levelStart = w.clock().gameSeconds();
            }
            if (inLevel && w.clock().realSeconds() >= nextReport) {
                nextReport = w.clock().realSeconds() + 10.0;
                out << "run " << run << ": " << bot.progress(w) << std::endl;
            }
        }
        const bool win = bot.outcome() == Bot::Outcome::Won;
        won += win ? 1 : 0;
        const double used = levelStart >= 0.0 ? w.clock().gameSeconds() - levelStart : 0.0;
        out << "run " << run << ": "
            << (win                                   ? "won"
                : bot.outcome() == Bot::Outcome::Lost ? "lost"
                                                      : "ran out of time")
            << " level " << o.level << " with fighter " << o.fighter << " in " << static_cast<int>(used)
            << " s, " << bot.progress(w) << std::endl;
    }
    out << "autoplay: won " << won << " of " << o.runs << " run" << (o.runs == 1 ? "" : "s") << std::endl;
    return won == o.runs ? 0 : 1;
}

int runReplay(const Options& o, std::ostream& out) {
    std::ifstream in(*o.replay, std::ios::binary);
    if (!in) {
        out << "kestrune: cannot read " << *o.replay << std::endl;
        return 2;
    }
    ReplayReader reader;
    std::string why;
    if (!reader.parse(in, why)) {
        out << "kestrune: " << *o.replay << ": " << why << std::endl;
        return 2;
    }
    const ReplayHeader& h = reader.header();
    if (h.build != versionText()) {
        out << "replay: recorded by " << h.build << ", playing on " << versionText() << std::endl;
    }
    Options local = o;
    Scratch dir(local);
    GameConfig config;
    config.dataDir = dir.path;
    config.seed = h.seed;
    Game game(config);
    deterministicAds(game);
    for (const auto& [k, v] : h.store) {
        game.store().write(k, v);
    }
    eng::World& w = game.world();
    game.boot();
    std::size_t checked = 0;
    for (std::size_t i = 0; i < reader.frames().size(); ++i) {
        reader.apply(i, w.input());
        game.runFrame(reader.frames()[i].delta);
        w.service<AdServices>().ads().settle();
        if (auto want = reader.hashAfter(i + 1)) {
            ++checked;
            if (stateHash(w) != *want) {
                out << "replay: the game state differs after frame " << (i + 1) << std::endl;
                return 1;
            }
        }
    }
    out << "replay: " << reader.frames().size() << " frames, " << checked << " state hashes match"
        << std::endl;
    return 0;
}

} // namespace app
