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
    void str(const std::string& s) {
        bytes(s.data(), s.size());
        bytes("\0", 1);
    }
    void num(std::int64_t v) { bytes(&v, sizeof v); }
};

std::int64_t quantise(float v) {
    return std::isfinite(v) ? static_cast<std::int64_t>(std::llround(v * 1000.0f)) : 0;
}
} // namespace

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
    out_
        << nlohmann::json{{"replay", 1},           {"build", header.build},     {"seed", header.seed},
                          {"level", header.level}, {"fighter", header.fighter}, {"autoplay", header.autoplay},
                          {"store", header.store}}
               .dump()
        << "\n";
    return true;
}

void Recorder::frame(const eng::Input& input, eng::Ticks realDelta) {
    nlohmann::json j;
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

void Recorder::after(eng::World& world) {
    if (frame_ % kHashEvery == 0) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(stateHash(world)));
        out_ << nlohmann::json{{"after", frame_}, {"hash", buf}}.dump() << "\n";
        out_.flush();
    }
}

bool ReplayReader::parse(std::istream& in, std::string& why) {
    std::string line;
    int number = 0;
    bool headerSeen = false;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty()) {
            continue;
        }
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            why = "line " + std::to_string(number) + ": not a JSON object";
            return false;
        }
        try {
            if (!headerSeen) {
                if (j.value("replay", 0) != 1) {
                    why = "line 1: not a Kestrune replay";
                    return false;
                }
                header_.build = j.value("build", std::string());
                header_.seed = j.value("seed", std::uint64_t{1});
                header_.level = j.value("level", 1);
                header_.fighter = j.value("fighter", 0);
                header_.autoplay = j.value("autoplay", false);
                if (const auto st = j.find("store"); st != j.end() && st->is_object()) {
                    for (auto it = st->begin(); it != st->end(); ++it) {
                        header_.store[it.key()] = it.value().get<std::int32_t>();
                    }
                }
                headerSeen = true;
                continue;
            }
            if (j.contains("hash")) {
                const std::string h = j.at("hash").get<std::string>();
                hashes_.emplace_back(j.at("after").get<std::uint64_t>(), std::stoull(h, nullptr, 16));
                continue;
            }
            ReplayFrame f;
            f.delta = j.at("dt").get<eng::Ticks>();
            if (f.delta <= 0 || f.delta > eng::kTicksPerSecond) {
                why = "line " + std::to_string(number) + ": a frame must last between 0 and 1 s";
                return false;
            }
            f.keys = j.value("k", std::vector<std::int32_t>{});
            f.buttons = j.value("b", std::vector<std::string>{});
            f.focused = j.value("fo", true);
            if (const auto a = j.find("a"); a != j.end() && a->is_object()) {
                for (auto it = a->begin(); it != a->end(); ++it) {
                    f.axes.emplace_back(it.key(), it.value().get<float>());
                }
            }
            const auto touches = j.find("t");
            const nlohmann::json none = nlohmann::json::array();
            for (const auto& t : touches != j.end() && touches->is_array() ? *touches : none) {
                if (!t.is_array() || t.size() != 4) {
                    why = "line " + std::to_string(number) + ": a touch is [id, x, y, phase]";
                    return false;
                }
                const int phase = t[3].get<int>();
                if (phase < 0 || phase > 3) {
                    why = "line " + std::to_string(number) + ": no such touch phase";
                    return false;
                }
                f.touches.push_back({t[0].get<int>(), t[1].get<float>(), t[2].get<float>(), phase});
            }
            frames_.push_back(std::move(f));
        } catch (const nlohmann::json::exception& e) {
            why = "line " + std::to_string(number) + ": " + e.what();
            return false;
        } catch (const std::exception& e) {
            why = "line " + std::to_string(number) + ": " + e.what();
            return false;
        }
    }
    if (!headerSeen) {
        why = "the file is empty";
        return false;
    }
    return true;
}

std::optional<std::uint64_t> ReplayReader::hashAfter(std::uint64_t n) const {
    for (const auto& [after, h] : hashes_) {
        if (after == n) {
            return h;
        }
    }
    return std::nullopt;
}

void ReplayReader::apply(std::size_t n, eng::Input& input) const {
    if (n >= frames_.size()) {
        return;
    }
    const ReplayFrame& f = frames_[n];
    input.setFocused(f.focused);
    for (eng::KeyCode k : std::vector<eng::KeyCode>(input.keysDown().begin(), input.keysDown().end())) {
        input.setKey(k, false);
    }
    for (std::int32_t k : f.keys) {
        input.setKey(static_cast<eng::KeyCode>(k), true);
    }
    for (const std::string& b : input.buttonsDown()) {
        input.setButton(b, false);
    }
    for (const std::string& b : f.buttons) {
        input.setButton(b, true);
    }
    for (const auto& [k, v] : f.axes) {
        input.setAxis(k, v);
    }
    for (const auto& t : f.touches) {
        const eng::Vec2 p{t.x, t.y};
        switch (static_cast<eng::TouchPhase>(t.phase)) {
        case eng::TouchPhase::Began:
            input.touchBegin(t.id, p);
            break;
        case eng::TouchPhase::Moved:
            input.touchMove(t.id, p);
            break;
        case eng::TouchPhase::Ended:
            input.touchMove(t.id, p);
            input.touchEnd(t.id);
            break;
        case eng::TouchPhase::Stationary:
            break;
        }
    }
}

} // namespace app
