#pragma once

#include "engine/mixing_audio.hpp"

#include <SDL_mixer.h>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace desktop {

// Plays the game's mix through the sound device: the device asks for blocks on its own thread and
// our mixer fills them; the headless render to a file uses the very same mixer.
class MixerAudio final : public eng::AudioBackend {
public:
    // Opens the device, or the dummy driver when there is none; `note` says which.
    static std::unique_ptr<MixerAudio> open(std::shared_ptr<const eng::SoundBank> bank, std::string& note);
    // The same, with the game's own sounds.
    using BankMaker = std::function<std::shared_ptr<const eng::SoundBank>(bool effects)>;
    static std::unique_ptr<MixerAudio> open(const BankMaker& make, std::string& note);
    ~MixerAudio() override;

    void play(const eng::AudioSource& source, const std::string& clip, float volume, bool oneShot) override;
    void stop(const eng::AudioSource& source) override;
    void update(const eng::AudioSource& source) override;
    void setPaused(bool paused) override;
    void forget(const eng::AudioSource& source) override;
    void setVolumes(float effects, float music) override;

    // Clip lengths, for the engine's idea of whether a source still plays.
    std::map<std::string, double> lengths() const;

private:
    explicit MixerAudio(std::shared_ptr<const eng::SoundBank> bank);
    static void fill(void* self, Uint8* stream, int bytes);

    // The effects' bank, while another thread still makes it.
    void takeFullBank();
    std::future<std::shared_ptr<const eng::SoundBank>> full_;
    std::shared_ptr<const eng::SoundBank> bank_;
    eng::MixingAudio mixing_;
    std::vector<float> scratch_;
};

} // namespace desktop
