#include "platform/web/frame_pacer.hpp"

namespace web {

bool FramePacer::due(double now, int cap) {
    if (seen_) {
        const double step = now - last_;
        // A tab in the background or a long stall says nothing of the display's rate.
        if (step > 0.001 && step < 0.1) {
            interval_ = measured_ ? interval_ + (step - interval_) * 0.1 : step;
            measured_ = true;
        }
    }
    seen_ = true;
    last_ = now;
    if (cap <= 0) {
        pending_ = false;
        return true;
    }
    const double period = 1.0 / cap;
    // Display frames come a little early or late: one is taken when the game's frame is due
    // before the middle of it, so that a cap equal to the display's rate skips none.
    if (pending_ && now < next_ - interval_ * 0.5) {
        return false;
    }
    // The next one a period after the one this frame stood for, so the rate averages the cap;
    // after a stall the count starts again from now rather than hurrying to catch up.
    next_ = !pending_ || now - next_ > period ? now + period : next_ + period;
    pending_ = true;
    return true;
}

} // namespace web
