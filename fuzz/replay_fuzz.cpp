#include "app/data_dir.hpp"
#include "app/game.hpp"
#include "app/replay.hpp"
#include "services/ad_services.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

// Any file is either a recording or a clear error; a recording then plays (its first frames) in a
// headless game as `--replay` plays it, and nothing may crash on the way.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    app::ReplayReader r;
    std::string why;
    if (!r.parse(in, why)) {
        if (why.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    auto dir = app::ScratchDir::make(why);
    if (!dir) {
        return 0;
    }
    app::GameConfig config;
    config.dataDir = dir->path();
    config.seed = r.header().seed;
    app::Game game(config);
    AdServices& ads = game.ads();
    ads.configure(AdServices::Mode::Demo);
    ads.ads().settings.latencySeconds = 0.0;
    for (const auto& [k, v] : r.header().store) {
        game.store().write(k, v);
    }
    game.boot();
    const std::size_t frames = std::min<std::size_t>(r.frames().size(), 600);
    for (std::size_t i = 0; i < frames; ++i) {
        r.apply(i, game.world().input());
        game.runFrame(r.frames()[i].delta);
        ads.ads().settle();
        if (auto want = r.hashAfter(i + 1)) {
            (void)(app::stateHash(game.world()) == *want);
        }
    }
    return 0;
}
