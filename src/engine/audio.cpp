/*
 * Carries sound requests from AudioSource components through the world's Audio to the one back end
 * in use. That back end is at first a recorder, which logs plays and hands calls on to a further
 * back end if it has one. Audio keeps the pause and the volumes itself, so that it can give them
 * to a replacement. Whether a source is playing is worked out from real time and clip lengths,
 * without asking the back end.
 */
#include "engine/audio.hpp"

#include "engine/object.hpp"
#include "engine/world.hpp"

#include <algorithm>

namespace eng {

void RecordingAudio::play(const AudioSource& source, const std::string& clip, float volume, bool oneShot) {
    // Muted plays are recorded too, with their mute flag. The total per clip is counted apart, so
    // trimming the window does not lower it.
    played_.push_back({world_.clock().frame(), source.object().name(), clip, volume, source.mute(), oneShot});
    while (played_.size() > window_) {
        played_.pop_front();
    }
    ++counts_[clip];
    if (next_) {
        next_->play(source, clip, volume, oneShot);
    }
}

void RecordingAudio::stop(const AudioSource& source) {
    if (next_) {
        next_->stop(source);
    }
}

void RecordingAudio::update(const AudioSource& source) {
    if (next_) {
        next_->update(source);
    }
}

void RecordingAudio::setVolumes(float effects, float music) {
    effects_ = effects;
    music_ = music;
    if (next_) {
        next_->setVolumes(effects, music);
    }
}

void RecordingAudio::forwardTo(std::unique_ptr<AudioBackend> next) {
    next_ = std::move(next);
    // A back end joined later has missed earlier volume calls, so it gets the kept values at once.
    // Passing null ends the forwarding.
    if (next_) {
        next_->setVolumes(effects_, music_);
    }
}

void RecordingAudio::setPaused(bool paused) {
    if (next_) {
        next_->setPaused(paused);
    }
}

void RecordingAudio::forget(const AudioSource& source) {
    if (next_) {
        next_->forget(source);
    }
}

void RecordingAudio::finish() {
    if (next_) {
        next_->finish();
    }
}

std::size_t RecordingAudio::count(const std::string& clip) const {
    // Looking up with find adds no entry for a clip that was not played.
    auto it = counts_.find(clip);
    return it == counts_.end() ? 0 : it->second;
}

void RecordingAudio::setWindow(std::size_t window) {
    // The window holds at least one play, so 0 becomes 1. Shrinking it drops the oldest records
    // first.
    window_ = window == 0 ? 1 : window;
    while (played_.size() > window_) {
        played_.pop_front();
    }
}

void RecordingAudio::clear() {
    played_.clear();
    counts_.clear();
}

Audio::Audio(World& world) : world_(world) {
    auto rec = std::make_unique<RecordingAudio>(world);
    // The plain pointer is taken before ownership moves to `backend_`, and is valid only as long
    // as that back end stays.
    recording_ = rec.get();
    backend_ = std::move(rec);
}

void Audio::setPaused(bool paused) {
    if (paused_ != paused) {
        paused_ = paused;
        backend_->setPaused(paused);
    }
}

double Audio::clipLength(const std::string& clip) const {
    auto it = lengths_.find(clip);
    return it == lengths_.end() ? 1.0 : it->second;
}

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) {
        return;
    }
    // This becomes null for any other kind of back end; keeping the old value would leave it
    // pointing at the recorder that the next line destroys.
    recording_ = dynamic_cast<RecordingAudio*>(backend.get());
    backend_ = std::move(backend);
    backend_->setPaused(paused_);
    backend_->setVolumes(effects_, music_);
}

void Audio::setVolumes(float effects, float music) {
    // NaN reads as silent, as a fill amount does.
    const auto clamp01 = [](float v) { return v != v ? 0.0f : std::clamp(v, 0.0f, 1.0f); };
    effects_ = clamp01(effects);
    music_ = clamp01(music);
    backend_->setVolumes(effects_, music_);
}

void AudioSource::play() {
    if (clip.empty()) {
        return;
    }
    playing_ = true;
    startedAt_ = clock().realTime();
    world().audio().backend().play(*this, clip, volume, false);
}

void AudioSource::stop() {
    // Tests the flag rather than playing(), so a clip whose time has run out is still stopped in
    // the back end.
    if (playing_) {
        playing_ = false;
        world().audio().backend().stop(*this);
    }
}

void AudioSource::playOneShot(const std::string& other, float volumeScale) {
    if (!other.empty()) {
        // One-shots leave `playing_` and the start time alone. The volumes multiply: 0.5 at a
        // scale of 0.5 plays at 0.25.
        world().audio().backend().play(*this, other, volume * volumeScale, true);
    }
}

bool AudioSource::playing() const {
    if (!playing_) {
        return false;
    }
    if (loop) {
        return true;
    }
    // Elapsed real time is compared with the clip's length: a clip of unknown length counts as
    // playing at 0.9 s and as over at 1 s.
    const double elapsed = ticksToSeconds(clock().realTime() - startedAt_);
    return elapsed < world().audio().clipLength(clip);
}

void AudioSource::setMute(bool mute) {
    if (mute_ != mute) {
        mute_ = mute;
        world().audio().backend().update(*this);
    }
}

// Assigning `volume` directly tells the back end nothing; this also notifies it, even when the
// value is the same.
void AudioSource::setVolume(float v) {
    volume = std::clamp(v, 0.0f, 1.0f);
    world().audio().backend().update(*this);
}

void AudioSource::onStart() {
    if (playOnStart) {
        play();
    }
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::onDestroy() {
    // A back end may keep track of sources by reference, so it must hear of this one before it is
    // gone.
    world().audio().backend().forget(*this);
}

} // namespace eng
