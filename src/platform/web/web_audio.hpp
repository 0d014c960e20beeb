#pragma once

#include "engine/mixing_audio.hpp"

#include <memory>
#include <vector>

namespace web {

// The game's mix played through the browser's audio: the same mixer as the desktop's device and
// the headless recorder, its samples handed to the page a little ahead of time each frame (the
// page has no audio thread of ours). Silent until the player first touches or presses a key, as
// browsers start sound only then.
class WebAudio final : public eng::MixingAudio {
public:
    explicit WebAudio(std::shared_ptr<const eng::SoundBank> bank);
    // Keeps about a tenth of a second queued; called once a frame.
    void feed();

private:
    std::vector<float> scratch_;
};

} // namespace web
