#include "engine/time.hpp"

namespace eng {

void Clock::beginFrame(Ticks realDelta) {
    if (realDelta < 0) {
        realDelta = 0;
    }
    ++frame_;
    realDelta_ = realDelta;
    realTime_ += realDelta;
    if (suspended_) {
        gameDelta_ = 0;
    } else {
        gameDelta_ = static_cast<Ticks>(std::llround(static_cast<double>(realDelta) * timeScale_));
    }
    gameTime_ += gameDelta_;
}

void Clock::setTimeScale(float scale) {
    if (!(scale > 0.0f)) {
        scale = 0.0f;
    }
    // Beyond this a single frame could ask for an unbounded number of physics steps.
    if (scale > 100.0f) {
        scale = 100.0f;
    }
    timeScale_ = scale;
}

} // namespace eng
