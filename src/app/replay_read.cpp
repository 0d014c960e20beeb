/*
 * Reads a recording line by line into a header, a list of frames and a list of state hashes, then
 * feeds one frame at a time to the input state. The helpers check a field and throw on a fault;
 * parse() catches that and puts the line's number before the message. The first line that is not
 * blank must be the header, and each later one is a hash if it has that key and a frame otherwise.
 * Frames are numbered by their place in the file, and hashes refer to them by that number, counted
 * from 1.
 */
#include "app/replay.hpp"
#include "engine/input.hpp"
#include "state/calendar.hpp"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <type_traits>

// Reading a recording back. Every number in the file is checked against the range of what it
// becomes before it is converted: a hostile or damaged file gets one line naming its line and
// field, never a conversion the language leaves undefined.

namespace app {

namespace {

using nlohmann::json;

// A line of the file that cannot be read; `what` names the field and the fault.
struct BadLine : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Being noreturn, it lets whole() end on a call to it without a return value.
[[noreturn]] void bad(const std::string& field, const std::string& fault) {
    throw BadLine("field '" + field + "' " + fault);
}

// For numbers the JSON library holds as unsigned. With a signed T, a negative bound cast to
// unsigned would turn huge, so a negative hi refuses everything and a negative lo is passed over,
// as n cannot lie below it.
template <class T>
bool inRange(std::uint64_t n, T lo, T hi) {
    if constexpr (std::is_signed_v<T>) {
        return hi >= 0 && n <= static_cast<std::uint64_t>(hi) &&
               (lo < 0 || n >= static_cast<std::uint64_t>(lo));
    } else {
        return n >= lo && n <= hi;
    }
}

// For numbers held as signed. With an unsigned T a negative n is refused before the cast;
// otherwise -1 would become the largest value and could pass.
template <class T>
bool inRange(std::int64_t n, T lo, T hi) {
    if constexpr (std::is_signed_v<T>) {
        return n >= static_cast<std::int64_t>(lo) && n <= static_cast<std::int64_t>(hi);
    } else {
        return n >= 0 && inRange(static_cast<std::uint64_t>(n), lo, hi);
    }
}

// The library keeps non-negative integers as unsigned and negative ones as signed, so each is
// fetched in its own form and no value is changed before the range test. Fractions such as 1.5,
// and integers too long for 64 bits, are held as floating point and end at the last line.
template <class T>
T whole(const json& v, const std::string& field, T lo = std::numeric_limits<T>::min(),
        T hi = std::numeric_limits<T>::max()) {
    const std::string range = "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
    if (v.is_number_unsigned() || v.is_number_integer()) {
        const bool ok = v.is_number_unsigned() ? inRange(v.get<std::uint64_t>(), lo, hi)
                                               : inRange(v.get<std::int64_t>(), lo, hi);
        if (!ok) {
            bad(field, "must be " + range);
        }
        return v.is_number_unsigned() ? static_cast<T>(v.get<std::uint64_t>())
                                      : static_cast<T>(v.get<std::int64_t>());
    }
    bad(field, v.is_number() ? "must be " + range + ", not " + v.dump() : "must be a number");
}

float real(const json& v, const std::string& field) {
    if (!v.is_number()) {
        bad(field, "must be a number");
    }
    const double d = v.get<double>();
    constexpr double kMax = std::numeric_limits<float>::max();
    // The test is made on the double, since converting one beyond float's range is undefined.
    if (!std::isfinite(d) || d > kMax || d < -kMax) {
        bad(field, "is out of range");
    }
    return static_cast<float>(d);
}

// A recorded hash: sixteen hexadecimal digits, as the recorder writes them.
std::uint64_t hashText(const json& v) {
    if (!v.is_string()) {
        bad("hash", "must be a string of 16 hexadecimal digits");
    }
    const std::string& s = v.get_ref<const std::string&>();
    // Cut to 40 characters so that a very long string cannot swell the message.
    const std::string fault = "must be 16 hexadecimal digits, not '" + s.substr(0, 40) + "'";
    if (s.size() != 16) {
        bad("hash", fault);
    }
    std::uint64_t h = 0;
    for (char c : s) {
        const int d = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
        if (d < 0) {
            bad("hash", fault);
        }
        // Each digit shifts the earlier ones up by four bits: "1f" gives 1, then 1 * 16 + 15 = 31.
        // Sixteen digits fill the 64 bits exactly, so nothing is shifted out.
        h = h << 4 | static_cast<std::uint64_t>(d);
    }
    return h;
}

// The result points into j and lives no longer than it does.
const json& field(const json& j, const char* name) {
    const auto it = j.find(name);
    if (it == j.end()) {
        bad(name, "is missing");
    }
    return *it;
}

ReplayHeader readHeader(const json& j) {
    // The type is tested before the value is fetched, so a "replay" that is text gets this message
    // too and not one from the library.
    if (!j.contains("replay") || !j["replay"].is_number_integer() || j["replay"].get<std::int64_t>() != 1) {
        throw BadLine("not a Kestrune replay");
    }
    ReplayHeader h;
    if (const auto b = j.find("build"); b != j.end()) {
        if (!b->is_string()) {
            bad("build", "must be text");
        }
        h.build = b->get<std::string>();
    }
    // Fields that are absent take the same defaults as ReplayHeader.
    h.seed = j.contains("seed") ? whole<std::uint64_t>(j["seed"], "seed") : 1;
    h.level = j.contains("level") ? whole<int>(j["level"], "level", 1, 1000) : 1;
    h.fighter = j.contains("fighter") ? whole<int>(j["fighter"], "fighter", 0, 1000) : 0;
    if (const auto a = j.find("autoplay"); a != j.end()) {
        if (!a->is_boolean()) {
            bad("autoplay", "must be true or false");
        }
        h.autoplay = a->get<bool>();
    }
    if (const auto d = j.find("date"); d != j.end()) {
        if (!d->is_string() || !parseDate(d->get_ref<const std::string&>())) {
            bad("date", "must be a day as YYYY-MM-DD");
        }
        h.date = d->get<std::string>();
    }
    if (const auto st = j.find("store"); st != j.end() && st->is_object()) {
        for (auto it = st->begin(); it != st->end(); ++it) {
            h.store[it.key()] = whole<std::int32_t>(it.value(), "store." + it.key());
        }
    }
    return h;
}

// A missing list counts as an empty one, while a value of another type is an error.
template <class F>
void eachOf(const json& j, const char* name, F f) {
    const auto it = j.find(name);
    if (it == j.end()) {
        return;
    }
    if (!it->is_array()) {
        bad(name, "must be a list");
    }
    for (const json& item : *it) {
        f(item);
    }
}

ReplayFrame readFrame(const json& j) {
    ReplayFrame f;
    // The one field a frame must have. Zero and negative lengths are refused, as is anything over
    // a second.
    f.delta = whole<eng::Ticks>(field(j, "dt"), "dt", 1, eng::kTicksPerSecond);
    eachOf(j, "k", [&](const json& k) { f.keys.push_back(whole<std::int32_t>(k, "k")); });
    eachOf(j, "b", [&](const json& b) {
        if (!b.is_string()) {
            bad("b", "must hold button names");
        }
        f.buttons.push_back(b.get<std::string>());
    });
    // Absent means focused, matching the recorder, which writes it only when it is false.
    if (const auto fo = j.find("fo"); fo != j.end()) {
        if (!fo->is_boolean()) {
            bad("fo", "must be true or false");
        }
        f.focused = fo->get<bool>();
    }
    if (const auto a = j.find("a"); a != j.end() && a->is_object()) {
        for (auto it = a->begin(); it != a->end(); ++it) {
            f.axes.emplace_back(it.key(), real(it.value(), "a." + it.key()));
        }
    }
    eachOf(j, "t", [&](const json& t) {
        if (!t.is_array() || t.size() != 4) {
            throw BadLine("a touch is [id, x, y, phase]");
        }
        // The phase is held to 0 to 3 here because apply() casts it straight to the enum.
        f.touches.push_back(
            {whole<int>(t[0], "t"), real(t[1], "t"), real(t[2], "t"), whole<int>(t[3], "t", 0, 3)});
    });
    return f;
}

} // namespace

// Stops at the first bad line. What was read before it stays in the reader, so the result is of
// use only when this returns true.
bool ReplayReader::parse(std::istream& in, std::string& why) {
    std::string line;
    int number = 0;
    bool headerSeen = false;
    std::vector<int> hashLines;
    while (std::getline(in, line)) {
        // Blank lines are counted before they are skipped, so the numbers in messages match those
        // an editor shows.
        ++number;
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) {
            // A byte-order mark an editor put there says nothing more than that this is UTF-8.
            line.erase(0, 3);
        }
        // getline leaves the carriage return of a file with Windows line ends; without this a
        // blank line there would not look empty.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty()) {
            continue;
        }
        // With exceptions turned off, bad syntax comes back as a discarded value.
        const json j = json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            why = "line " + std::to_string(number) + ": not a JSON object";
            return false;
        }
        try {
            if (!headerSeen) {
                header_ = readHeader(j);
                headerSeen = true;
            } else if (j.contains("hash")) {
                // Frames count from 1, so 0 is refused. The frame need not have been read yet;
                // that is checked once the file has ended.
                const auto after = whole<std::uint64_t>(field(j, "after"), "after", 1);
                if (hashAfter(after)) {
                    bad("after", "names frame " + std::to_string(after) + ", which has a hash already");
                }
                // hashLines grows in step with hashes_, so the same index finds the line to name
                // in the check at the end.
                hashes_.emplace_back(after, hashText(j["hash"]));
                hashLines.push_back(number);
            } else {
                frames_.push_back(readFrame(j));
            }
        } catch (const std::exception& e) {
            why = "line " + std::to_string(number) + ": " + e.what();
            return false;
        }
    }
    if (!headerSeen) {
        why = "the file is empty";
        return false;
    }
    // A hash no frame reaches would never be compared: the replay would pass on nothing.
    for (std::size_t i = 0; i < hashes_.size(); ++i) {
        // With 100 frames, a hash after frame 100 is accepted and one after frame 120 is refused.
        if (hashes_[i].first > frames_.size()) {
            why = "line " + std::to_string(hashLines[i]) + ": a state hash after frame " +
                  std::to_string(hashes_[i].first) + ", but the replay has " +
                  std::to_string(frames_.size()) + " frames";
            return false;
        }
    }
    return true;
}

// Counts from 1 where apply() counts from 0: the hash for the state after apply(59) has run its
// frame is hashAfter(60).
std::optional<std::uint64_t> ReplayReader::hashAfter(std::uint64_t n) const {
    for (const auto& [after, h] : hashes_) {
        if (after == n) {
            return h;
        }
    }
    return std::nullopt;
}

void ReplayReader::apply(std::size_t n, eng::Input& input) const {
    // Past the last frame the input is left as it was, with held keys still held.
    if (n >= frames_.size()) {
        return;
    }
    const ReplayFrame& f = frames_[n];
    input.setFocused(f.focused);
    // Keys held from the frame before are released first, so that only those recorded for this
    // frame end up down. The walk is over a copy because setKey changes the set of held keys.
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
    // An axis the frame does not list keeps its earlier value.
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
            // touchEnd takes no position, so the finger is moved to its last place before it
            // lifts.
            input.touchMove(t.id, p);
            input.touchEnd(t.id);
            break;
        case eng::TouchPhase::Stationary:
            break;
        }
    }
}

} // namespace app
