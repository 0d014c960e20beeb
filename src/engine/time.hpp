#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace eng {

// Time is counted in integer ticks so that waits chained one after another never drift: a 60 Hz
// frame, the 50 Hz physics step and one microsecond are all whole numbers of ticks.
using Ticks = std::int64_t;

inline constexpr Ticks kTicksPerSecond = 720'000'000;
inline constexpr Ticks kTicksPerMicrosecond = kTicksPerSecond / 1'000'000;
inline constexpr Ticks kHeadlessFrame = kTicksPerSecond / 60;
inline constexpr Ticks kPhysicsStep = kTicksPerSecond / 50;

// Seconds to ticks, rounded to the nearest tick. NaN and negative durations become 0 and huge
// ones saturate, so that no caller can overflow a deadline.
inline Ticks secondsToTicks(double seconds) {
    if (!(seconds > 0.0)) {
        return 0;
    }
    constexpr double kMax = static_cast<double>(std::numeric_limits<Ticks>::max() / 4);
    const double t = seconds * static_cast<double>(kTicksPerSecond);
    if (t >= kMax) {
        return static_cast<Ticks>(kMax);
    }
    return static_cast<Ticks>(std::llround(t));
}

inline double ticksToSeconds(Ticks t) {
    return static_cast<double>(t) / static_cast<double>(kTicksPerSecond);
}

// The clocks of one run. Game time is real time multiplied by the time scale, and stands still
// while the game is suspended (a full-screen ad covers it), without touching the scale.
class Clock {
public:
    // Starts a new frame that lasted `realDelta` ticks of real time.
    void beginFrame(Ticks realDelta);

    std::uint64_t frame() const { return frame_; }
    Ticks gameTime() const { return gameTime_; }
    Ticks realTime() const { return realTime_; }
    Ticks gameDelta() const { return gameDelta_; }
    Ticks realDelta() const { return realDelta_; }
    double gameSeconds() const { return ticksToSeconds(gameTime_); }
    double gameDeltaSeconds() const { return ticksToSeconds(gameDelta_); }
    double realSeconds() const { return ticksToSeconds(realTime_); }

    float timeScale() const { return timeScale_; }
    // Negative and NaN scales are taken as 0.
    void setTimeScale(float scale);

    bool suspended() const { return suspended_; }
    void setSuspended(bool suspended) { suspended_ = suspended; }

    // A deadline counts as reached in the frame whose time is nearest to it, so that a wait of S
    // seconds ends after round(S / frame) frames; ties go to the later frame.
    bool gameReached(Ticks deadline) const { return gameTime_ > deadline - gameDelta_ / 2; }
    bool realReached(Ticks deadline) const { return realTime_ > deadline - realDelta_ / 2; }

private:
    std::uint64_t frame_ = 0;
    Ticks gameTime_ = 0;
    Ticks realTime_ = 0;
    Ticks gameDelta_ = 0;
    Ticks realDelta_ = 0;
    float timeScale_ = 1.0f;
    bool suspended_ = false;
};

} // namespace eng
