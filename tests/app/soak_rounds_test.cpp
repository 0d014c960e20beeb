// The long soak: a hundred rounds of the twenty streets in one process, the store writing through
// its thread all along. Slow, so not part of the default run: scripts/soak runs it.
#include "app/bot.hpp"
#include "app/data_dir.hpp"
#include "app/game.hpp"
#include "engine/audio.hpp"
#include "engine/store.hpp"
#include "services/ad_services.hpp"
#include "services/analytics_log.hpp"
#include "state/keys.hpp"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <unistd.h>

namespace {
std::size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    std::size_t rss = 0;
    statm >> pages >> rss;
    return rss * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}
} // namespace

TEST(Soak, DISABLED_AHundredRoundsOfTheTwentyStreetsInFlatMemory) {
    const char* env = std::getenv("KESTRUNE_SOAK_ROUNDS");
    const int rounds = env ? std::max(2, std::atoi(env)) : 100;
    std::string why;
    auto dir = app::ScratchDir::make(why);
    ASSERT_TRUE(dir) << why;
    app::GameConfig config;
    config.dataDir = dir->path();
    config.seed = 3;
    app::Game game(config);
    game.log().setCaptureLimit(10'000);
    game.ads().configure(AdServices::Mode::Demo);
    game.ads().ads().settings.latencySeconds = 0.0;
    game.store().write({{keys::ownsFighter4, 1}, {keys::chosenFighter, 4}});
    game.boot();
    game.runFrame();
    std::size_t afterFirst = 0;
    std::size_t peak = 0;
    int won = 0;
    for (int round = 1; round <= rounds; ++round) {
        for (int level = 1; level <= 20; ++level) {
            app::Bot bot({level, 4, true});
            game.world().loadScene(std::to_string(level));
            for (int f = 0; f < 60 * 900 && bot.outcome() == app::Bot::Outcome::Playing; ++f) {
                bot.act(game.world());
                game.runFrame();
                game.ads().ads().settle();
            }
            won += bot.outcome() == app::Bot::Outcome::Won ? 1 : 0;
        }
        // The headless sound recorder keeps every sound until it is bounded on its own; cleared
        // here so that the figure is the rest of the game's (KESTRUNE_SOAK_KEEP_SOUNDS=1 keeps them).
        if (auto* rec = game.world().audio().recording(); rec && !std::getenv("KESTRUNE_SOAK_KEEP_SOUNDS")) {
            rec->clear();
        }
        const std::size_t now = residentBytes();
        peak = std::max(peak, now);
        if (round == 1) {
            afterFirst = now;
        }
        if (round <= 3 || round % 10 == 0) {
            auto* rec = game.world().audio().recording();
            std::cout << "round " << round << ": resident " << now / 1024 << " KiB, store unsaved "
                      << game.store().unsaved() << ", sounds kept " << (rec ? rec->played().size() : 0)
                      << ", analytics events kept " << game.analytics().events().size() << ", log lines "
                      << game.log().lines().size() << std::endl;
        }
    }
    const std::size_t last = residentBytes();
    std::cout << "soak: " << rounds << " rounds, " << won << " of " << rounds * 20
              << " streets won; resident after round 1 " << afterFirst / 1024 << " KiB, after round "
              << rounds << " " << last / 1024 << " KiB, peak " << peak / 1024 << " KiB" << std::endl;
    EXPECT_TRUE(game.store().sync());
    // Flat: what a hundred rounds add to the first is under 2 MiB.
    EXPECT_LT(last, afterFirst + 2 * 1024 * 1024);
}
