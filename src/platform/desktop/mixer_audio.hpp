#pragma once

#include "engine/audio.hpp"

#include <SDL_mixer.h>
#include <map>
#include <string>
#include <vector>

namespace desktop {

// Plays the game's sounds through the mixer; every sound is made at start-up, none is loaded.
class MixerAudio final : public eng::AudioBackend {
public:
    // Opens the device, or the dummy driver when there is none; `note` says which.
    static std::unique_ptr<MixerAudio> open(std::string& note);
    ~MixerAudio() override;

    void play(const eng::AudioSource& source, const std::string& clip, float volume, bool oneShot) override;
    void stop(const eng::AudioSource& source) override;
    void update(const eng::AudioSource& source) override;
    void setPaused(bool paused) override;
    void forget(const eng::AudioSource& source) override;

    // Clip lengths, for the engine's idea of whether a source still plays.
    std::map<std::string, double> lengths() const;

private:
    MixerAudio() = default;
    void synthesise(int rate);
    int volumeOf(const eng::AudioSource& source, float volume) const;

    struct Sound {
        std::vector<Sint16> samples; // stereo, interleaved
        Mix_Chunk* chunk = nullptr;
        double seconds = 0.0;
    };
    std::map<std::string, Sound> sounds_;
    std::map<const eng::AudioSource*, int> channels_;
    bool paused_ = false;
};

} // namespace desktop
