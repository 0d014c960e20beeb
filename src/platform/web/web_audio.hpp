#pragma once

#include "engine/mixing_audio.hpp"
#include "platform/web/sample_ring.hpp"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace web {

// The game's mix played through the browser's audio: the same mixer as the desktop's device and
// the headless recorder. A thread of its own mixes a little ahead into a ring that the page's
// audio thread reads at the speaker's pace, so the sound never waits on drawn frames, however
// slowly they come. A page without that audio thread (or its shared memory) gets the mix handed
// over once a frame instead. Silent until the player first touches or presses a key, as browsers
// start sound only then.
class WebAudio final : public eng::MixingAudio {
public:
    explicit WebAudio(std::shared_ptr<const eng::SoundBank> bank);
    ~WebAudio() override;
    WebAudio(const WebAudio&) = delete;
    WebAudio& operator=(const WebAudio&) = delete;
    // Called once a frame: hands the page the mix where its audio thread is not reading the ring
    // (and goes over to that when the page's audio thread could not start).
    void feed();

private:
    void mixAhead();
    void stopMixing();

    std::vector<float> scratch_; // the game's thread's, for the page without a ring
    std::unique_ptr<SampleRing> ring_;
    std::thread mixer_;
    std::atomic<bool> stop_{false};
    bool ringed_ = false; // the page's audio thread reads the ring
};

} // namespace web
