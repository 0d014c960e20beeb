#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

namespace web {

// Stereo frames from the mixer's thread to the browser's audio thread, which reads them at the
// speaker's own pace: one writer, one reader, no lock. The counters are frame counts that wrap;
// the page's audio code reads and writes them by their places in the game's shared memory (see
// counters()), so their layout is fixed: written, read, frames the reader found missing, frames
// it played.
class SampleRing {
public:
    // `capacity` frames, rounded up to a power of two (at least 2).
    explicit SampleRing(std::uint32_t capacity);

    std::uint32_t capacity() const { return mask_ + 1; }
    std::uint32_t filled() const;
    // The writer: adds up to `frames` frames of `in` (interleaved), as many as there is room for.
    std::uint32_t push(const float* in, std::uint32_t frames);
    // The reader (the page's audio thread does the same): takes up to `frames` frames into `out`,
    // zeros for those missing, which it counts once the first frame has come.
    std::uint32_t pop(float* out, std::uint32_t frames);
    std::uint32_t missing() const { return counters_[kMissing].load(std::memory_order_relaxed); }
    std::uint32_t played() const { return counters_[kPlayed].load(std::memory_order_relaxed); }

    // For the page's audio code: the four counters and the frames, in the game's memory.
    std::atomic<std::uint32_t>* counters() { return counters_; }
    float* data() { return frames_.data(); }
    static constexpr int kWritten = 0;
    static constexpr int kRead = 1;
    static constexpr int kMissing = 2;
    static constexpr int kPlayed = 3;

private:
    std::uint32_t mask_;
    std::vector<float> frames_;
    std::atomic<std::uint32_t> counters_[4] = {0, 0, 0, 0};
};

// How many frames the mixer's thread mixes now to keep `target` frames queued ahead of the
// speaker, at most a block of `block` at a time: none while that many are queued.
std::uint32_t framesToMix(std::uint32_t filled, std::uint32_t target, std::uint32_t block);

} // namespace web
