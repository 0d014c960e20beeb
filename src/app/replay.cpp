/*
 * Writes a session to a file as JSON lines and digests the world's state so that a replay can be
 * compared with it. The header comes first, then one line of input a frame, with a hash line after
 * every sixtieth. open() comes first, then frame() before each frame runs and after() once it has
 * run, both using the same frame count. The reader depends on the field names and number forms
 * written here.
 */
#include "app/replay.hpp"

#include "brawler/health_system.hpp"
#include "engine/input.hpp"
#include "engine/object.hpp"
#include "engine/store.hpp"
#include "engine/world.hpp"
#include "state/records.hpp"

#include <cmath>
#include <sstream>

namespace app {

namespace {
struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    // The closing zero byte keeps neighbours apart: "ab" then "c" must not hash like "a" then
    // "bc".
    void str(const std::string& s) {
        bytes(s.data(), s.size());
        bytes("\0", 1);
    }
    void num(std::int64_t v) { bytes(&v, sizeof v); }
};

// Rounds to thousandths, so 1.5 gives 1500 and smaller differences mostly vanish. NaN and infinity
// become 0, as llround has no defined result for them.
std::int64_t quantise(float v) {
    return std::isfinite(v) ? static_cast<std::int64_t>(std::llround(v * 1000.0f)) : 0;
}
} // namespace

// Order counts as much as content, so adding, dropping or moving a field here makes the hashes in
// existing recordings differ.
std::uint64_t stateHash(eng::World& world) {
    Fnv f;
    f.num(static_cast<std::int64_t>(world.clock().frame()));
    f.str(world.sceneName());
    for (const auto& [k, v] : world.store().snapshot()) {
        f.str(k);
        f.num(v);
    }
    for (eng::Object* o : world.objects()) {
        if (o->destroying()) {
            continue;
        }
        f.str(o->name());
        f.num(o->activeInHierarchy() ? 1 : 0);
        const eng::Vec3 p = o->position();
        f.num(quantise(p.x));
        f.num(quantise(p.y));
        f.num(quantise(p.z));
        if (auto* us = o->get<UnitState>()) {
            f.num(static_cast<std::int64_t>(us->currentState));
        }
        if (auto* hp = o->get<HealthSystem>()) {
            f.num(hp->CurrentHp);
        }
    }
    return f.h;
}

bool Recorder::open(const std::string& file, const ReplayHeader& header, std::string& why) {
    out_.open(file, std::ios::binary | std::ios::trunc);
    if (!out_) {
        why = "cannot write " + file;
        return false;
    }
    nlohmann::json head{{"replay", 1},           {"build", header.build},     {"seed", header.seed},
                        {"level", header.level}, {"fighter", header.fighter}, {"autoplay", header.autoplay},
                        {"store", header.store}};
    // An absent date reads back as an empty one.
    if (!header.date.empty()) {
        head["date"] = header.date;
    }
    out_ << head.dump() << "\n";
    return true;
}

void Recorder::frame(const eng::Input& input, eng::Ticks realDelta) {
    nlohmann::json j;
    // Counted up before it is written, so the first frame is 1.
    j["f"] = ++frame_;
    j["dt"] = realDelta;
    nlohmann::json keys = nlohmann::json::array();
    for (eng::KeyCode k : input.keysDown()) {
        keys.push_back(static_cast<std::int32_t>(k));
    }
    j["k"] = keys;
    j["b"] = input.buttonsDown();
    j["a"] = input.axes();
    nlohmann::json touches = nlohmann::json::array();
    for (const eng::Touch& t : input.touches()) {
        touches.push_back({t.id, t.position.x, t.position.y, static_cast<int>(t.phase)});
    }
    j["t"] = touches;
    if (!input.focused()) {
        j["fo"] = false; // written only while the window is away, as recordings before it had it
    }
    out_ << j.dump() << "\n";
}

// Needs a frame() before it: at a count of 0 the test would pass and write a hash for frame 0,
// which the reader refuses.
void Recorder::after(eng::World& world) {
    if (frame_ % kHashEvery == 0) {
        char buf[32];
        // Padded to the sixteen digits the reader insists on: 255 becomes 00000000000000ff.
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(stateHash(world)));
        out_ << nlohmann::json{{"after", frame_}, {"hash", buf}}.dump() << "\n";
        out_.flush();
    }
}

} // namespace app
