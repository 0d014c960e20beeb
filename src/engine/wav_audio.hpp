#pragma once

#include "engine/mixing_audio.hpp"
#include "engine/wav_file.hpp"

#include <filesystem>
#include <memory>
#include <string>

namespace eng {

class World;

// Headless sound: the same mix the desktop plays, written to a WAV file in step with the run's
// real time. Before each change it renders the time gone by, so the file holds exactly what a
// player would have heard, however fast the run goes.
class WavAudio final : public AudioBackend {
public:
    WavAudio(const World& world, std::shared_ptr<const SoundBank> bank);
    bool open(const std::filesystem::path& path, std::string& why);

    void play(const AudioSource& source, const std::string& clip, float volume, bool oneShot) override;
    void stop(const AudioSource& source) override;
    void update(const AudioSource& source) override;
    void setPaused(bool paused) override;
    void forget(const AudioSource& source) override;
    void setVolumes(float effects, float music) override;
    // Renders up to the present and closes the file; later changes are ignored.
    void finish() override;

    Mixer& mixer() { return mixing_.mixer(); }
    std::uint64_t framesWritten() const { return wav_.frames(); }

private:
    void catchUp();
    const World& world_;
    MixingAudio mixing_;
    WavWriter wav_;
    bool finished_ = false;
    std::vector<float> block_;
};

} // namespace eng
