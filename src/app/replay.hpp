#pragma once

#include "engine/time.hpp"

#include <cstdint>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class Input;
class World;
} // namespace eng

namespace app {

// A digest of what a player could see and what the game keeps: the scene, the store, where
// every object is and what every unit is doing.
std::uint64_t stateHash(eng::World& world);

struct ReplayHeader {
    std::uint64_t seed = 1;
    std::string build;
    int level = 1;
    int fighter = 0;
    bool autoplay = false;
    // The saved progress the session started from.
    std::map<std::string, std::int32_t> store;
    // The day the game saw, YYYY-MM-DD; empty in recordings made before it was recorded.
    std::string date{};
};

// Writes a session's input frame by frame, one JSON object a line, and a state hash every
// `hashEvery` frames.
class Recorder {
public:
    static constexpr int kHashEvery = 60;
    bool open(const std::string& file, const ReplayHeader& header, std::string& why);
    // The input the coming frame will see, and how long it lasts.
    void frame(const eng::Input& input, eng::Ticks realDelta);
    // After the frame ran.
    void after(eng::World& world);
    void close() { out_.close(); }

private:
    std::ofstream out_;
    std::uint64_t frame_ = 0;
};

struct ReplayFrame {
    eng::Ticks delta = 0;
    std::vector<std::int32_t> keys;
    std::vector<std::string> buttons;
    std::vector<std::pair<std::string, float>> axes;
    struct Touch {
        int id;
        float x;
        float y;
        int phase;
    };
    std::vector<Touch> touches;
    bool focused = true; // the window had the focus
};

// Reads a recording; malformed lines are errors with their line number.
class ReplayReader {
public:
    bool parse(std::istream& in, std::string& why);
    const ReplayHeader& header() const { return header_; }
    const std::vector<ReplayFrame>& frames() const { return frames_; }
    // The hash recorded after frame n (1-based), if one was.
    std::optional<std::uint64_t> hashAfter(std::uint64_t n) const;
    std::size_t hashCount() const { return hashes_.size(); }
    // Applies frame n's input (0-based) to the world's input state.
    void apply(std::size_t n, eng::Input& input) const;

private:
    ReplayHeader header_;
    std::vector<ReplayFrame> frames_;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> hashes_;
};

} // namespace app
