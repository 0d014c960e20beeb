#pragma once

#include "engine/audio.hpp"
#include "engine/sound_mixer.hpp"

#include <map>
#include <memory>

namespace eng {

// The back end that turns the sources' plays into the mixer's voices. The desktop's device and
// the headless recorder to a file both play through it, so both hear the same mix.
class MixingAudio : public AudioBackend {
public:
    explicit MixingAudio(std::shared_ptr<const SoundBank> bank);
    void play(const AudioSource& source, const std::string& clip, float volume, bool oneShot) override;
    void stop(const AudioSource& source) override;
    void update(const AudioSource& source) override;
    void setPaused(bool paused) override;
    void forget(const AudioSource& source) override;
    void setVolumes(float effects, float music) override;

    Mixer& mixer() { return *mixer_; }

private:
    Mixer::SourceId idOf(const AudioSource& source);
    std::shared_ptr<Mixer> mixer_;
    std::map<const AudioSource*, Mixer::SourceId> ids_;
    Mixer::SourceId next_ = 1;
};

} // namespace eng
