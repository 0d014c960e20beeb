/*
 * Runs the game without a player, either with a bot at the controls or from a recording, and turns
 * the outcome into an exit code. Both ways set up the data directory, game, ads and store before
 * booting, then repeat one cycle: input, one frame, settle the ads, state hash. A recording
 * matches only if playback keeps that same order. Code 2 means the run could not start, 1 that it
 * failed or was stopped, and 0 is handed to the game's end of run on success.
 */
#include "app/autoplay.hpp"

#include "app/bot.hpp"
#include "app/data_dir.hpp"
#include "app/game.hpp"
#include "app/options.hpp"
#include "app/replay.hpp"
#include "app/stop_signal.hpp"
#include "content/game_tables.hpp"
#include "engine/input.hpp"
#include "engine/store.hpp"
#include "services/ad_services.hpp"
#include "state/game_tables.hpp"
#include "state/keys.hpp"

#include <filesystem>
#include <fstream>
#include <ostream>

namespace app {

namespace {

// The level and fighter are the bot's to choose: open the level and own the fighter.
void prepare(eng::Store& s, int level, int fighter) {
    // Level 3 needs a stored value of at least 2. A higher value is left alone, so progress in a
    // given data directory is not taken back.
    if (s.read(keys::levelsUnlocked) < level - 1) {
        s.write(keys::levelsUnlocked, level - 1);
    }
    // A fighter with an empty purchase key has nothing to mark as owned.
    if (const std::string& key = content::gameTables().fighter(fighter).facts.purchaseKey; !key.empty()) {
        s.write(key, 1);
    }
    s.write(keys::chosenFighter, fighter);
}

// Ads answer with no latency, and the loops settle them after each frame, so their results fall on
// the same frame when recorded and when replayed.
void deterministicAds(Game& game) {
    AdServices& ads = game.ads();
    ads.configure(AdServices::Mode::Demo);
    ads.ads().settings.latencySeconds = 0.0;
}

} // namespace

int runAutoplay(const Options& o, std::ostream& out) {
    // A data directory of its own unless one is given: the bot must not touch a player's progress.
    RunDir dir;
    std::string why;
    if (!dir.open(o.dataDir, why)) {
        out << "kestrune: " << why << std::endl;
        return 2;
    }
    GameConfig config;
    config.dataDir = dir.path();
    config.seed = o.seed;
    config.echoLog = o.verbose;
    config.wav = o.wav.value_or("");
    config.date = o.date;
    // Declared after the directory, so it is destroyed first and its files' directory outlives it.
    Game game(config);
    deterministicAds(game);
    prepare(game.store(), o.level, o.fighter);
    std::unique_ptr<Recorder> recorder;
    if (o.record) {
        recorder = std::make_unique<Recorder>();
        // The snapshot is taken after the level and fighter are prepared but before boot, the same
        // point at which playback writes it back.
        ReplayHeader header{o.seed, versionText(), o.level, o.fighter, true, game.store().snapshot(), {}};
        header.date = formatDate(calendarOf(game.world()).today());
        if (!recorder->open(*o.record, header, why)) {
            out << "kestrune: " << why << std::endl;
            return 2;
        }
    }
    Bot bot({o.level, o.fighter, true, !o.basicMoves});
    eng::World& w = game.world();
    int won = 0;
    game.boot();
    for (int run = 1; run <= o.runs && !stopRequested(); ++run) {
        bot.reset();
        // The first run goes in through the boot scene and the menus; later ones load the level
        // directly.
        if (run > 1) {
            w.loadScene(std::to_string(o.level));
        }
        // The level's own time plus 150 s of slack for menus and revives, at 60 frames to the
        // second: a 200 s level gets 21000 frames.
        const std::uint64_t limit = static_cast<std::uint64_t>(gameTables(w).level(o.level).time + 150) * 60;
        std::uint64_t frames = 0;
        double nextReport = 0.0;
        double levelStart = -1.0;
        while (bot.outcome() == Bot::Outcome::Playing && frames < limit && !stopRequested()) {
            bot.act(w);
            // The input is recorded after the bot has set it and before the frame uses it; the
            // state is recorded only once the ads have settled.
            if (recorder) {
                recorder->frame(w.input(), eng::kHeadlessFrame);
            }
            game.runFrame();
            game.ads().ads().settle();
            if (recorder) {
                recorder->after(w);
            }
            ++frames;
            const bool inLevel = w.sceneIndex() == o.level;
            // Timing starts at the first frame in the level, so the menus do not count. It stays
            // negative if the level is never reached, and the time used is then told as 0.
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
        // A win is told once it is in the file, or told as pending: a line never claims more.
        const bool kept = !win || game.store().sync();
        const double used = levelStart >= 0.0 ? w.clock().gameSeconds() - levelStart : 0.0;
        out << "run " << run << ": "
            << (win                                   ? "won"
                : bot.outcome() == Bot::Outcome::Lost ? "lost"
                                                      : "ran out of time")
            << " level " << o.level << " with fighter " << o.fighter << " in " << static_cast<int>(used)
            << " s, " << bot.progress(w)
            << (kept ? ""
                     : std::string(" (not saved yet: ") + eng::Store::trouble(game.store().health()) + ")")
            << std::endl;
    }
    out << "autoplay: won " << won << " of " << o.runs << " run" << (o.runs == 1 ? "" : "s") << std::endl;
    // One run short of all of them is a failure, including runs never begun because a stop was
    // asked for.
    return game.endRun(won == o.runs ? 0 : 1, out);
}

// Plays the recorded input frame by frame and stops at the first state hash that differs, so the
// frame named is the earliest checked one, not necessarily where the states parted.
int runReplay(const Options& o, std::ostream& out) {
    std::string why;
    if (!readableFile(*o.replay, why)) {
        out << "kestrune: cannot read " << *o.replay << ": " << why << std::endl;
        return 2;
    }
    std::ifstream in(*o.replay, std::ios::binary);
    if (!in) {
        out << "kestrune: cannot read " << *o.replay << std::endl;
        return 2;
    }
    ReplayReader reader;
    if (!reader.parse(in, why)) {
        out << "kestrune: " << *o.replay << ": " << why << std::endl;
        return 2;
    }
    const ReplayHeader& h = reader.header();
    // Another build is only reported, not refused: the hashes decide whether it still plays the
    // same.
    if (h.build != versionText()) {
        out << "replay: recorded by " << h.build << ", playing on " << versionText() << std::endl;
    }
    if (reader.hashCount() == 0 && !o.unchecked) {
        // Nothing would be compared: a "match" would mean nothing.
        out << "replay: " << *o.replay
            << " holds no state hashes, so it cannot be checked; give --unchecked to play it anyway"
            << std::endl;
        return 2;
    }
    RunDir dir;
    if (!dir.open(o.dataDir, why)) {
        out << "kestrune: " << why << std::endl;
        return 2;
    }
    GameConfig config;
    config.dataDir = dir.path();
    config.seed = h.seed;
    config.echoLog = o.verbose;
    // The day the session saw; a recording made before days were recorded plays on the one given.
    config.date = h.date.empty() ? o.date : parseDate(h.date);
    Game game(config);
    deterministicAds(game);
    // The store must be filled before boot, so that the game starts from what the recorded session
    // had.
    for (const auto& [k, v] : h.store) {
        game.store().write(k, v);
    }
    eng::World& w = game.world();
    game.boot();
    std::size_t checked = 0;
    for (std::size_t i = 0; i < reader.frames().size(); ++i) {
        if (stopRequested()) {
            out << "replay: stopped after frame " << i << std::endl;
            return 1;
        }
        reader.apply(i, w.input());
        game.runFrame(reader.frames()[i].delta);
        game.ads().ads().settle();
        // Hashes are looked up by the number of frames played, so the one after frame index 0 is
        // asked for as 1. A frame without a hash is played but not compared.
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
    // A file with 12 hashes, one of them placed past its last frame, checks 11 and fails here. The
    // unchecked option waives this count, but a hash that differs has already failed above.
    if (!o.unchecked && (checked == 0 || checked != reader.hashCount())) {
        // Every hash the file carries must have been compared, and one at least: else it proved nothing.
        out << "replay: " << reader.hashCount() - checked << " of its " << reader.hashCount()
            << " state hashes were never reached" << std::endl;
        return game.endRun(1, out);
    }
    return game.endRun(0, out);
}

} // namespace app
