/*
 * Carries interleaved stereo frames from one pusher to one popper without a lock. The written and
 * read counters run on freely and wrap at 32 bits; their difference is the fill, and the mask
 * turns each into a slot. Only push moves the first and only pop the second.
 */
#include "platform/web/sample_ring.hpp"

#include <algorithm>

namespace web {

static_assert(std::atomic<std::uint32_t>::is_always_lock_free && sizeof(std::atomic<std::uint32_t>) == 4,
              "the page's audio code reads the counters as plain 32-bit words");

namespace {
// Rounds up so that a mask can stand for the modulo, within 2 to 2^24: 1000 gives 1024.
std::uint32_t powerOfTwo(std::uint32_t n) {
    std::uint32_t p = 2;
    while (p < n && p < (1u << 24)) {
        p <<= 1;
    }
    return p;
}
} // namespace

SampleRing::SampleRing(std::uint32_t capacity)
    : mask_(powerOfTwo(capacity) - 1), frames_(static_cast<std::size_t>(mask_ + 1) * 2, 0.0f) {}

std::uint32_t SampleRing::filled() const {
    return counters_[kWritten].load(std::memory_order_acquire) -
           counters_[kRead].load(std::memory_order_acquire);
}

std::uint32_t SampleRing::push(const float* in, std::uint32_t frames) {
    const std::uint32_t w = counters_[kWritten].load(std::memory_order_relaxed);
    const std::uint32_t r = counters_[kRead].load(std::memory_order_acquire);
    // Unsigned subtraction survives the wrap: w = 2 and r = 4294967294 give 4 frames held. What
    // does not fit is left to the caller.
    const std::uint32_t n = std::min(frames, capacity() - (w - r));
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::size_t at = static_cast<std::size_t>((w + i) & mask_) * 2;
        frames_[at] = in[2 * static_cast<std::size_t>(i)];
        frames_[at + 1] = in[2 * static_cast<std::size_t>(i) + 1];
    }
    // Released only after the samples are in place, so a reader that sees the new count sees them
    // too.
    counters_[kWritten].store(w + n, std::memory_order_release);
    return n;
}

std::uint32_t SampleRing::pop(float* out, std::uint32_t frames) {
    const std::uint32_t w = counters_[kWritten].load(std::memory_order_acquire);
    const std::uint32_t r = counters_[kRead].load(std::memory_order_relaxed);
    const std::uint32_t n = std::min(frames, w - r);
    // Runs over all the frames asked for, so the part past n becomes silence.
    for (std::uint32_t i = 0; i < frames; ++i) {
        const std::size_t at = static_cast<std::size_t>((r + i) & mask_) * 2;
        out[2 * static_cast<std::size_t>(i)] = i < n ? frames_[at] : 0.0f;
        out[2 * static_cast<std::size_t>(i) + 1] = i < n ? frames_[at + 1] : 0.0f;
    }
    counters_[kRead].store(r + n, std::memory_order_release);
    // Silence before the first frame is the page waiting for the mix, not a gap in it.
    if (w != 0 && n < frames) {
        counters_[kMissing].fetch_add(frames - n, std::memory_order_relaxed);
    }
    counters_[kPlayed].fetch_add(n, std::memory_order_relaxed);
    return n;
}

// Tops up to the target by one block at most: 900 filled of 1024 with blocks of 128 gives 124.
std::uint32_t framesToMix(std::uint32_t filled, std::uint32_t target, std::uint32_t block) {
    return filled >= target ? 0 : std::min(target - filled, block);
}

} // namespace web
