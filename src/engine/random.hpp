#pragma once

#include <cstdint>

namespace eng {

// The one random generator of a run. Its own arithmetic (no standard distributions, whose
// results differ between libraries) so that a seed replays the same game everywhere.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);

    std::uint64_t next();
    // A float in [0, 1).
    float value();
    // A float in [lo, hi]; the bounds may come in either order.
    float range(float lo, float hi);
    // An integer in [lo, hi), or lo when the range is empty.
    std::int32_t range(std::int32_t lo, std::int32_t hi);

private:
    std::uint64_t s_[4] = {};
};

} // namespace eng
