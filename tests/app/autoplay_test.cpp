/*
 * Runs the seeded bot and the replayer headless through their entry points, judging them by return
 * status and printed text. The replay test records a run, replays it unchanged, then edits one
 * frame in the file and expects the mismatch to be reported close behind it. The last test feeds
 * malformed text straight to the parser.
 */
#include "app/autoplay.hpp"
#include "app/options.hpp"
#include "app/replay.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

namespace {
std::filesystem::path temp(const std::string& name) {
    // The process id keeps test processes running side by side off each other's files.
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
    for (std::size_t i = lines.size() / 4; i < lines.size(); ++i) {
        auto j = nlohmann::json::parse(lines[i]);
        if (j.contains("f") && !j["b"].empty() && j["b"][0] != "Jump") {
            j["b"] = nlohmann::json::array({"Jump"});
            j["k"] = nlohmann::json::array();
            lines[i] = j.dump();
            // Zero doubles as "no frame was found to change", which the assertion after the loop
            // catches.
            changed = j["f"].get<std::size_t>();
            break;
        }
    }
    ASSERT_GT(changed, 0u);
    {
        // The inner scope closes the stream, so the whole file is written before the replay reads
        // it.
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
    // "differs after frame " is 20 characters long, so the number starts there; stoul stops at the
    // first non-digit.
    const std::size_t frame = std::stoul(msg.substr(at + 20));
    EXPECT_GE(frame, changed);
    // A difference shows only at a hash check, so the report may trail the change by up to
    // kHashEvery frames: with 60, a change at 100 allows 100 to 160.
    EXPECT_LT(frame, changed + app::Recorder::kHashEvery + 1);
    std::filesystem::remove(file);
}

TEST(Replay, MalformedRecordingsAreRejectedWithTheirLine) {
    for (const char* bad :
         {"", "not json\n", "{\"replay\":2}\n", "{\"replay\":1}\n{\"f\":1}\n",
          "{\"replay\":1}\n{\"f\":1,\"dt\":-5}\n", "{\"replay\":1}\n{\"f\":1,\"dt\":100,\"t\":[[1,2]]}\n"}) {
        std::istringstream in(bad);
        // A new reader for each text keeps one failure from colouring the next.
        app::ReplayReader r;
        std::string why;
        EXPECT_FALSE(r.parse(in, why)) << bad;
        EXPECT_FALSE(why.empty());
    }
}
