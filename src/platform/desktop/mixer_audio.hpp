#pragma once

#include "engine/mixing_audio.hpp"

#include <SDL_audio.h>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

// Plays the game's mix through the sound device: the device asks for blocks on its own thread and
// our mixer fills them; the headless render to a file uses the very same mixer.
class MixerAudio final : public eng::AudioBackend {
public:
    // Starts the game's sounds with the music's bank, made at once; the device waits for
    // openDevice. What is played before the device is open starts when it opens.
    using BankMaker = std::function<std::shared_ptr<const eng::SoundBank>(bool effects)>;
    static std::unique_ptr<MixerAudio> start(const BankMaker& make);
    // Opens the sound device (or the dummy driver when there is none) on another thread, once.
    // The session asks for it after the first picture is on screen: with no sound card the
    // sound library probes for one for a tenth of a second, and a sound server may take as long
    // to answer; neither the first picture nor its processor time waits for that.
    void openDevice();
    // Has the effects' bank made on a thread of its own (once; after the first picture, which
    // would otherwise share the processor with it). Until it is there, the effects are silent.
    void makeEffects();
    ~MixerAudio() override;
    // Once the device is open (or could not be), what it came to, a single time: empty when the
    // device took our mix as asked. Nothing while it is still opening, and nothing after.
    std::optional<std::string> deviceNote();
    // Waits until the device's opening, if asked for, has finished (before the sound library
    // is shut down).
    void waitForDevice();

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
    // On the device's own thread: opens it with our mix as its source; returns the note.
    std::string openOnThread();
    std::future<std::string> opening_;
    bool openAsked_ = false;
    // Set on the opening thread before its future is ready: the device playing our mix.
    SDL_AudioDeviceID device_ = 0;

    // The effects' bank, while another thread still makes it.
    void takeFullBank();
    std::future<std::shared_ptr<const eng::SoundBank>> full_;
    BankMaker make_;
    std::shared_ptr<const eng::SoundBank> bank_;
    eng::MixingAudio mixing_;
    std::vector<float> scratch_;
};

} // namespace desktop
