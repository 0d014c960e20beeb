/*
 * Translates calls about audio sources into calls on the mixer, which knows them by number. The
 * first play gives a source its id; stop, update and forget do nothing for a source that has none.
 */
#include "engine/mixing_audio.hpp"

namespace eng {

MixingAudio::MixingAudio(std::shared_ptr<const SoundBank> bank)
    : mixer_(std::make_shared<Mixer>(std::move(bank))) {}

Mixer::SourceId MixingAudio::idOf(const AudioSource& source) {
    // The number is used up only when the source is new, so ids are not reused.
    auto [it, added] = ids_.try_emplace(&source, next_);
    if (added) {
        ++next_;
    }
    return it->second;
}

void MixingAudio::play(const AudioSource& source, const std::string& clip, float volume, bool oneShot) {
    mixer_->play(idOf(source), clip, volume, source.loop, source.mute(), oneShot);
}

void MixingAudio::stop(const AudioSource& source) {
    auto it = ids_.find(&source);
    if (it != ids_.end()) {
        mixer_->stop(it->second);
    }
}

void MixingAudio::update(const AudioSource& source) {
    auto it = ids_.find(&source);
    if (it != ids_.end()) {
        mixer_->set(it->second, source.volume, source.mute(), source.loop);
    }
}

void MixingAudio::setPaused(bool paused) {
    mixer_->setPaused(paused);
}

void MixingAudio::setVolumes(float effects, float music) {
    mixer_->setVolumes(effects, music);
}

// Sources are keyed by address, so a dead one must be forgotten before another takes its address
// and inherits its id.
void MixingAudio::forget(const AudioSource& source) {
    auto it = ids_.find(&source);
    if (it != ids_.end()) {
        mixer_->forget(it->second);
        ids_.erase(it);
    }
}

} // namespace eng
