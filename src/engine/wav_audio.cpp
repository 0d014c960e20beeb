/*
 * Renders a run's sound into a WAV file, paced by the world's real time instead of a sound device.
 * A change first goes through catchUp, which mixes the stretch since the last one under the old
 * state, and only then reaches the mixer; the other order would shift the change back in time.
 * Once finish has run, changes are dropped.
 */
#include "engine/wav_audio.hpp"

#include "engine/world.hpp"

#include <algorithm>

namespace eng {

namespace {

constexpr std::size_t kChunk = 4096;

// Frames of sound in `t` of real time, without overflow for any run length.
std::uint64_t framesAt(Ticks t) {
    if (t <= 0) {
        return 0;
    }
    // Whole seconds and the remainder are scaled apart, since t * kMixRate in one product could
    // overflow. At a rate of 48000, 2.5 s gives 2 * 48000 + 24000 = 120000.
    const auto whole = static_cast<std::uint64_t>(t / kTicksPerSecond);
    const auto part = static_cast<std::uint64_t>(t % kTicksPerSecond);
    return whole * kMixRate + part * kMixRate / static_cast<std::uint64_t>(kTicksPerSecond);
}

} // namespace

WavAudio::WavAudio(const World& world, std::shared_ptr<const SoundBank> bank)
    : world_(world), mixing_(std::move(bank)), block_(kChunk * 2) {}

bool WavAudio::open(const std::filesystem::path& path, std::string& why) {
    return wav_.open(path, kMixRate, why);
}

void WavAudio::catchUp() {
    // The target is a total since the clock's zero, so rounding does not add up from call to call.
    // A gap of 10000 frames is rendered as 4096, 4096 and 1808.
    const std::uint64_t want = framesAt(world_.clock().realTime());
    while (wav_.isOpen() && wav_.frames() < want) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, want - wav_.frames()));
        mixing_.mixer().render(block_.data(), static_cast<int>(n));
        wav_.write(block_.data(), n);
    }
}

void WavAudio::play(const AudioSource& source, const std::string& clip, float volume, bool oneShot) {
    if (!finished_) {
        catchUp();
        mixing_.play(source, clip, volume, oneShot);
    }
}

void WavAudio::stop(const AudioSource& source) {
    if (!finished_) {
        catchUp();
        mixing_.stop(source);
    }
}

void WavAudio::update(const AudioSource& source) {
    if (!finished_) {
        catchUp();
        mixing_.update(source);
    }
}

void WavAudio::setVolumes(float effects, float music) {
    if (!finished_) {
        catchUp();
        mixing_.setVolumes(effects, music);
    }
}

void WavAudio::setPaused(bool paused) {
    if (!finished_) {
        catchUp();
        mixing_.setPaused(paused);
    }
}

void WavAudio::forget(const AudioSource& source) {
    if (!finished_) {
        catchUp();
        mixing_.forget(source);
    }
}

void WavAudio::finish() {
    if (!finished_) {
        // The tail since the last change has to be rendered while the file is still open.
        catchUp();
        wav_.close();
        finished_ = true;
    }
}

} // namespace eng
