#pragma once

namespace web {

// Which of the browser's display frames the game draws when the player caps its frame rate: by
// the clock, whatever the display's own rate (60, 90, 120, 144 Hz...), so a cap lower than the
// display's is kept on every screen, and a cap at or above it draws every display frame.
class FramePacer {
public:
    // A display frame has begun at `now` (seconds); `cap` is the player's frames a second, 0 for
    // none. True when the game draws this one.
    bool due(double now, int cap);
    // The display's frame interval as measured so far (seconds).
    double displayInterval() const { return interval_; }

private:
    double last_ = 0.0;            // the last display frame
    double next_ = 0.0;            // when the next game frame is due
    double interval_ = 1.0 / 60.0; // the display's, smoothed
    bool seen_ = false;            // a display frame came before: last_ holds
    bool pending_ = false;         // a game frame is due: next_ holds
    bool measured_ = false;        // interval_ is the display's, not the guess
};

} // namespace web
