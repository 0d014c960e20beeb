#pragma once

#include "engine/time.hpp"

#include <cstdint>
#include <functional>

namespace platform {

// The headless platform: no window, no audio device; frames of a fixed 1/60 s of real time,
// run as fast as the machine allows.
class HeadlessLoop {
public:
    // Runs frames until `frame` returns false or `maxFrames` have run.
    static std::uint64_t run(const std::function<bool()>& frame, std::uint64_t maxFrames);
    static constexpr eng::Ticks kFrame = eng::kHeadlessFrame;
};

} // namespace platform
