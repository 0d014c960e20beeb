/*
 * Plays whole headless runs with the bot, records them to temporary files and replays those,
 * judging each by its exit code and printed text. A faithful recording must replay with matching
 * state hashes, and one edited afterwards must fail, which shows that the comparison notices the
 * edit. The focus test drives the game frame by frame itself, because it has to take the window's
 * focus away at a chosen moment. Broken recordings are fed straight to the reader.
 */
#include "app/autoplay.hpp"
#include "app/bot.hpp"
#include "app/game.hpp"
#include "app/options.hpp"
#include "app/replay.hpp"
#include "engine/input.hpp"
#include "engine/store.hpp"
#include "engine/world.hpp"
#include "services/ad_services.hpp"
#include "services/analytics_events.hpp"
#include "services/analytics_log.hpp"
#include "state/keys.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

namespace {
// The process id in the name keeps test processes running side by side from sharing a file.
std::filesystem::path temp(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("kestrune-" + std::to_string(::getpid()) + "-" + name);
}

app::Options autoplay(int level, int fighter, std::uint64_t seed) {
    app::Options o;
    o.headless = true;
    o.autoplay = true;
    o.level = level;
    o.fighter = fighter;
    o.seed = seed;
    return o;
}
} // namespace

TEST(Autoplay, TheBotWinsTheFirstStreetWithTheFirstFighter) {
    std::ostringstream out;
    EXPECT_EQ(app::runAutoplay(autoplay(1, 0, 7), out), 0) << out.str();
    EXPECT_NE(out.str().find("won level 1 with fighter 0"), std::string::npos);
    EXPECT_NE(out.str().find("autoplay: won 1 of 1 run"), std::string::npos);
}

TEST(Replay, ARecordedRunReplaysExactlyAndAChangedFrameIsFound) {
    const auto file = temp("run.replay");
    app::Options rec = autoplay(2, 1, 11);
    rec.record = file.string();
    std::ostringstream out;
    // Everything below needs the recording, so a failed run ends the test here.
    ASSERT_EQ(app::runAutoplay(rec, out), 0) << out.str();

    app::Options play;
    play.headless = true;
    play.replay = file.string();
    std::ostringstream replayed;
    EXPECT_EQ(app::runReplay(play, replayed), 0) << replayed.str();
    EXPECT_NE(replayed.str().find("state hashes match"), std::string::npos);

    // Jump instead of one frame of the fight: the run must part from the record there.
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) {
        lines.push_back(l);
    }
    in.close();
    std::size_t changed = 0;
    // Starts a quarter of the way in, past the header and the opening frames. A line without "b"
    // gains a null there, which counts as empty and is skipped; the parsed copy is written back
    // only for the line that is changed.
    for (std::size_t i = lines.size() / 4; i < lines.size(); ++i) {
        auto j = nlohmann::json::parse(lines[i]);
        if (j.contains("f") && !j["b"].empty() && j["b"][0] != "Jump") {
            j["b"] = nlohmann::json::array({"Jump"});
            j["k"] = nlohmann::json::array();
            lines[i] = j.dump();
            changed = j["f"].get<std::size_t>();
            break;
        }
    }
    // Zero means no frame was found to change, and the replay below would then prove nothing.
    ASSERT_GT(changed, 0u);
    {
        // The block closes the file, so the edited recording is fully written before it is
        // replayed.
        std::ofstream outFile(file, std::ios::trunc);
        for (const auto& l : lines) {
            outFile << l << "\n";
        }
    }
    std::ostringstream broken;
    EXPECT_EQ(app::runReplay(play, broken), 1);
    const std::string msg = broken.str();
    const auto at = msg.find("differs after frame ");
    ASSERT_NE(at, std::string::npos) << msg;
    // 20 is the length of "differs after frame ", so the number starts right behind it.
    const std::size_t frame = std::stoul(msg.substr(at + 20));
    EXPECT_GE(frame, changed);
    // Hashes are not expected for each frame: the difference may be reported up to kHashEvery
    // frames after the changed one, but not before it.
    EXPECT_LT(frame, changed + app::Recorder::kHashEvery + 1);
    std::filesystem::remove(file);
}

TEST(Replay, MalformedRecordingsAreRejectedWithTheirLine) {
    // In order: no input, no JSON, a header numbered 2, a frame without dt, a negative dt, and a
    // "t" entry of only two numbers.
    for (const char* bad :
         {"", "not json\n", "{\"replay\":2}\n", "{\"replay\":1}\n{\"f\":1}\n",
          "{\"replay\":1}\n{\"f\":1,\"dt\":-5}\n", "{\"replay\":1}\n{\"f\":1,\"dt\":100,\"t\":[[1,2]]}\n"}) {
        std::istringstream in(bad);
        app::ReplayReader r;
        std::string why;
        EXPECT_FALSE(r.parse(in, why)) << bad;
        EXPECT_FALSE(why.empty());
    }
}

TEST(Replay, TheWindowLosingAndRegainingTheFocusReplaysAsRecorded) {
    // A bot's run on level 1 whose window is away for five seconds, five seconds into the fight.
    const auto file = temp("focus.replay");
    const auto dir = temp("focus-run");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::size_t pausedFrames = 0;
    {
        app::Game game(app::GameConfig{dir, 3, false});
        game.ads().configure(AdServices::Mode::Demo);
        game.ads().ads().settings.latencySeconds = 0.0;
        game.store().write(keys::chosenFighter, 0);
        app::Recorder recorder;
        std::string why;
        // The header repeats what the run uses: 3 as given to Game, and 1, 0, true as given to the
        // bot. The store's snapshot is taken after the fighter is written and before boot.
        ASSERT_TRUE(
            recorder.open(file.string(), {3, app::versionText(), 1, 0, true, game.store().snapshot()}, why))
            << why;
        app::Bot bot({1, 0, true});
        eng::World& w = game.world();
        game.boot();
        int inStreet = 0; // frames since the street came
        // Stops after 1500 frames in the street, or after 18000 in all if the street is never
        // reached or left too early.
        for (int f = 0; f < 60 * 300 && inStreet < 60 * 25; ++f) {
            bot.act(w);
            inStreet += w.sceneIndex() == 1 ? 1 : 0;
            if (inStreet == 60 * 5) {
                w.input().clear();
                w.input().setFocused(false);
            } else if (inStreet == 60 * 10) {
                w.input().setFocused(true);
            }
            // The focus and the bot's input are set before this call, so the frame is recorded
            // with them; the state is recorded only once the frame has run.
            recorder.frame(w.input(), eng::kHeadlessFrame);
            game.runFrame();
            game.ads().ads().settle();
            recorder.after(w);
            pausedFrames += w.timeScale() == 0.0f ? 1 : 0;
        }
        recorder.close();
        // The street paused while the window was away, and stays paused.
        EXPECT_EQ(game.analytics().count(events::Gamepause_click), 1u);
    }
    // The window is away for 300 street frames, from 300 to 600. More than 600 paused frames
    // therefore means the pause outlasted the return of the focus.
    EXPECT_GT(pausedFrames, 60u * 10);
    app::Options play;
    play.headless = true;
    play.replay = file.string();
    std::ostringstream replayed;
    EXPECT_EQ(app::runReplay(play, replayed), 0) << replayed.str();
    EXPECT_NE(replayed.str().find("state hashes match"), std::string::npos) << replayed.str();

    // Without its focus lines the same recording no longer matches: the focus is part of it.
    std::ifstream in(file);
    std::ostringstream stripped;
    for (std::string l; std::getline(in, l);) {
        // The 11 characters include the leading comma, so the line stays valid JSON without the
        // field.
        const auto at = l.find(",\"fo\":false");
        stripped << (at == std::string::npos ? l : l.erase(at, 11)) << "\n";
    }
    in.close();
    // The temporary stream closes at the end of this statement, before the replay opens the file.
    std::ofstream(file, std::ios::trunc) << stripped.str();
    std::ostringstream broken;
    EXPECT_EQ(app::runReplay(play, broken), 1) << broken.str();
    std::filesystem::remove(file);
    std::filesystem::remove_all(dir);
}
