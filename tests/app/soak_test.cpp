/*
 * Plays streets 1 to 20 in order with a bot inside one game process, twice over, and compares
 * resident memory after each pass. The game is set up once: ads and the stored fighter come before
 * boot, and one frame runs before the first street loads. The same world is then reused for each
 * street, so whatever a street fails to give back shows up in the second figure.
 */
#include "app/bot.hpp"
#include "app/game.hpp"
#include "engine/store.hpp"
#include "services/ad_services.hpp"
#include "state/keys.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
// Resident memory of this process in bytes.
std::size_t resident() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    std::size_t rss = 0;
    statm >> pages >> rss;
    // The second field of statm counts resident pages, so 25,600 pages of 4096 bytes make 100 MiB.
    return rss * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
} // namespace

TEST(Soak, TheBotPlaysAllTwentyStreetsBackToBackInFlatMemory) {
    const auto dir = std::filesystem::temp_directory_path() / ("kestrune-soak-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    app::GameConfig config;
    config.dataDir = dir;
    config.seed = 3;
    app::Game game(config);
    game.ads().configure(AdServices::Mode::Demo);
    game.ads().ads().settings.latencySeconds = 0.0;
    game.store().write({{keys::ownsFighter4, 1}, {keys::chosenFighter, 4}});
    game.boot();
    game.runFrame();
    // Two passes over the twenty streets: what the second adds to the first is what leaks.
    std::size_t afterPass[2] = {0, 0};
    // With one pass afterPass[1] stays 0, which is why the comparison below is skipped then.
    const int passes = kSanitized ? 1 : 2;
    for (int pass = 0; pass < passes; ++pass) {
        for (int level = 1; level <= 20; ++level) {
            app::Bot bot({level, 4, true});
            game.world().loadScene(std::to_string(level));
            // At most 54,000 frames a street: a stuck bot is still Playing at the end and fails
            // the check below instead of hanging the run.
            for (int f = 0; f < 60 * 900 && bot.outcome() == app::Bot::Outcome::Playing; ++f) {
                bot.act(game.world());
                game.runFrame();
                game.ads().ads().settle();
            }
            EXPECT_EQ(bot.outcome(), app::Bot::Outcome::Won)
                << "pass " << pass + 1 << ", level " << level << ": " << bot.progress(game.world());
        }
        afterPass[pass] = resident();
    }
    if (!kSanitized) {
        // Five percent of slack: 200 MB after the first pass allows just under 210 MB after the
        // second.
        EXPECT_LT(static_cast<double>(afterPass[1]), static_cast<double>(afterPass[0]) * 1.05)
            << "resident memory went from " << afterPass[0] << " to " << afterPass[1] << " bytes";
    }
    std::filesystem::remove_all(dir);
}
