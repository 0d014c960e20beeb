#pragma once

#include <cstdint>

namespace eng {
class World;
}

// What one attempt at a level or a survival run did, beyond what the level keeps itself: whether
// a revive was taken and the longest combo. The level (or the run) clears it when it starts; the
// revive marks it, and the fight's combo counter reports to it. Kept below the layers that write
// it, so that none of them includes another for it.
class AttemptTally {
public:
    explicit AttemptTally(eng::World&) {}

    void begin() {
        revived_ = false;
        bestCombo_ = 0;
    }
    void revived() { revived_ = true; }
    bool wasRevived() const { return revived_; }
    // A combo of `blows` landed; the longest counts.
    void combo(std::int32_t blows) {
        if (blows > bestCombo_) {
            bestCombo_ = blows;
        }
    }
    std::int32_t bestCombo() const { return bestCombo_; }

    static AttemptTally& of(eng::World& world);

private:
    bool revived_ = false;
    std::int32_t bestCombo_ = 0;
};
