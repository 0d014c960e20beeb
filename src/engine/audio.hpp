#pragma once

#include "engine/component.hpp"
#include "engine/time.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioSource;
class World;

// Where sound goes. Headless records; the desktop mixes through its device.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // A source starts its clip from the beginning (a one-shot when `oneShot`).
    virtual void play(const AudioSource& source, const std::string& clip, float volume, bool oneShot) = 0;
    virtual void stop(const AudioSource& source) = 0;
    // Mute, volume or loop of a playing source changed.
    virtual void update(const AudioSource& /*source*/) {}
    virtual void setPaused(bool paused) = 0;
    // The source is going away: forget it.
    virtual void forget(const AudioSource& /*source*/) {}
};

struct PlayRecord {
    std::uint64_t frame = 0;
    std::string object;
    std::string clip;
    float volume = 1.0f;
    bool muted = false;
    bool oneShot = false;
};

// Remembers what was played, for headless runs and tests.
class RecordingAudio final : public AudioBackend {
public:
    explicit RecordingAudio(const World& world) : world_(world) {}
    void play(const AudioSource& source, const std::string& clip, float volume, bool oneShot) override;
    void stop(const AudioSource&) override {}
    void setPaused(bool) override {}
    const std::vector<PlayRecord>& played() const { return played_; }
    std::size_t count(const std::string& clip) const;
    void clear() { played_.clear(); }

private:
    const World& world_;
    std::vector<PlayRecord> played_;
};

class Audio {
public:
    explicit Audio(World& world);
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // The global pause: every source holds still, then goes on where it was.
    bool paused() const { return paused_; }
    void setPaused(bool paused);

    // Clip lengths in seconds, for whether a source is still playing (1 s when unknown).
    void setClipLength(const std::string& clip, double seconds) { lengths_[clip] = seconds; }
    double clipLength(const std::string& clip) const;

    AudioBackend& backend() { return *backend_; }
    // The recording back end, when that is the one in use.
    RecordingAudio* recording() { return recording_; }
    void setBackend(std::unique_ptr<AudioBackend> backend);

    World& world() { return world_; }

private:
    World& world_;
    bool paused_ = false;
    std::map<std::string, double> lengths_;
    std::unique_ptr<AudioBackend> backend_;
    RecordingAudio* recording_ = nullptr;
};

// A sound-emitting component: one clip, played from its start; loops or not.
class AudioSource final : public Component {
public:
    std::string clip;
    bool loop = false;
    bool playOnStart = false;
    float volume = 1.0f;

    void play();
    void stop();
    // Plays another clip over this one, at a volume, without changing `clip`.
    void playOneShot(const std::string& other, float volumeScale = 1.0f);
    bool playing() const;

    bool mute() const { return mute_; }
    void setMute(bool mute);
    void setVolume(float v);

protected:
    void onStart() override;
    void onDisable() override;
    void onDestroy() override;

private:
    bool mute_ = false;
    bool playing_ = false;
    Ticks startedAt_ = 0;
};

} // namespace eng
