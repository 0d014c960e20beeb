#pragma once

#include "engine/component.hpp"
#include "engine/time.hpp"

#include <cstdint>
#include <deque>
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
    // The run is over: anything written out is completed.
    virtual void finish() {}
    // The player's volumes, 0..1, for the effects and for the music; the mutes and the pause
    // silence whatever these say.
    virtual void setVolumes(float /*effects*/, float /*music*/) {}
};

struct PlayRecord {
    std::uint64_t frame = 0;
    std::string object;
    std::string clip;
    float volume = 1.0f;
    bool muted = false;
    bool oneShot = false;
};

// Remembers what was played, for headless runs and tests: the latest plays in a window of a
// fixed size, and how often each clip was played in all, so that a long run stays small.
// It can pass everything on to another back end (the headless render to a file).
class RecordingAudio final : public AudioBackend {
public:
    static constexpr std::size_t kDefaultWindow = 1024;
    explicit RecordingAudio(const World& world, std::size_t window = kDefaultWindow)
        : world_(world), window_(window == 0 ? 1 : window) {}
    void play(const AudioSource& source, const std::string& clip, float volume, bool oneShot) override;
    void stop(const AudioSource& source) override;
    void update(const AudioSource& source) override;
    void setPaused(bool paused) override;
    void forget(const AudioSource& source) override;
    void finish() override;
    void setVolumes(float effects, float music) override;

    // The latest plays, oldest first (at most `window()` of them).
    const std::deque<PlayRecord>& played() const { return played_; }
    // Plays of `clip` since the start (or the last clear), also those gone from the window.
    std::size_t count(const std::string& clip) const;
    std::size_t window() const { return window_; }
    void setWindow(std::size_t window);
    void clear();

    void forwardTo(std::unique_ptr<AudioBackend> next);
    AudioBackend* forwarded() { return next_.get(); }

private:
    const World& world_;
    std::size_t window_;
    std::deque<PlayRecord> played_;
    std::map<std::string, std::size_t> counts_;
    std::unique_ptr<AudioBackend> next_;
    float effects_ = 1.0f, music_ = 1.0f;
};

class Audio {
public:
    explicit Audio(World& world);
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // The global pause: every source holds still, then goes on where it was.
    bool paused() const { return paused_; }
    void setPaused(bool paused);
    // The player's volumes, 0..1 (clamped), kept across a change of back end.
    void setVolumes(float effects, float music);
    float effectsVolume() const { return effects_; }
    float musicVolume() const { return music_; }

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
    float effects_ = 1.0f, music_ = 1.0f;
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
