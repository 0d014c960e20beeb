#pragma once

#include "engine/synth.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

inline constexpr int kMixRate = synth::kRate;

enum class SoundGroup : std::uint8_t { Effect, Music };

// A sound made as it plays (a piece of music): adds stereo frames to `out`.
class SoundStream {
public:
    virtual ~SoundStream() = default;
    virtual void render(float* out, int frames) = 0;
    virtual bool finished() const = 0;
};

// One named sound of the bank and how the mix treats it.
struct SoundDef {
    SoundGroup group = SoundGroup::Effect;
    float gain = 1.0f;
    // Each play picks a pitch factor in this range (a sample played faster or slower).
    float pitchLow = 1.0f;
    float pitchHigh = 1.0f;
    // At most this many plays of the sound at once; a new one stops the oldest.
    int maxVoices = 4;
    // A play within this many seconds of the previous one is dropped.
    double minGap = 0.0;
    // How far the music drops while it sounds (0 none, 1 silent).
    float duck = 0.0f;
    double seconds = 0.0;
    std::shared_ptr<const std::vector<float>> samples;             // stereo interleaved, made ahead
    std::function<std::unique_ptr<SoundStream>(bool loop)> stream; // or made as it plays
};

// The sounds the game can play, by name. Filled before the mixer is made; read-only after.
class SoundBank {
public:
    void add(const std::string& name, SoundDef def) { defs_[name] = std::move(def); }
    const SoundDef* find(const std::string& name) const;
    std::map<std::string, double> lengths() const;
    const std::map<std::string, SoundDef>& all() const { return defs_; }

private:
    std::map<std::string, SoundDef> defs_;
};

// Holds every frame's peak below a ceiling: a short look-ahead finds the peak before it arrives,
// the gain drops at once and recovers slowly.
class Limiter {
public:
    explicit Limiter(float ceiling = 0.891f, int lookahead = 64, float releaseSeconds = 0.08f);
    void process(float& left, float& right);
    std::uint64_t framesLimited() const { return limited_; }
    float ceiling() const { return ceiling_; }

private:
    float ceiling_;
    std::vector<float> bufL_, bufR_, need_;
    std::size_t i_ = 0;
    float gain_ = 1.0f;
    float release_;
    std::uint64_t limited_ = 0;
};

// The game's mix: effect and music voices, music ducking under heavy sounds, one global pause,
// a limiter at the end. Commands may come from the game's thread while another thread renders.
class Mixer {
public:
    using SourceId = std::uint64_t;
    explicit Mixer(std::shared_ptr<const SoundBank> bank);

    // A source's clip starts from its beginning (a one-shot plays over the source's own clip).
    void play(SourceId source, const std::string& clip, float volume, bool loop, bool muted, bool oneShot);
    void stop(SourceId source);
    void set(SourceId source, float volume, bool muted, bool loop);
    void forget(SourceId source);
    void setPaused(bool paused);
    // The player's volumes of the effects and of the music, 0..1; a change glides in over a few
    // milliseconds rather than clicking.
    void setVolumes(float effects, float music);

    // Applies the waiting commands, then writes `frames` stereo frames (interleaved) to `out`.
    void render(float* out, int frames);

    struct Meter {
        std::uint64_t frames = 0;
        std::uint64_t limited = 0;
        float peak = 0.0f;
        int voices = 0;
    };
    Meter meter() const;
    const SoundBank& bank() const { return *bank_; }
    // A fuller bank for later plays (from the thread that plays); the sounds already playing
    // keep the bank they came from.
    void setBank(std::shared_ptr<const SoundBank> bank);

private:
    struct Command {
        enum class Kind : std::uint8_t { Play, Stop, Set, Forget, Pause, Volumes } kind = Kind::Play;
        SourceId source = 0;
        const SoundDef* def = nullptr;
        std::string clip;
        std::unique_ptr<SoundStream> stream;
        float volume = 1.0f;
        bool loop = false;
        bool muted = false;
        bool oneShot = false;
        bool paused = false;
        float effects = 1.0f;
    };
    struct Voice {
        SourceId source = 0;
        const SoundDef* def = nullptr;
        std::string clip;
        std::unique_ptr<SoundStream> stream;
        double pos = 0.0;
        double rate = 1.0;
        float volume = 1.0f;
        bool muted = false;
        bool loop = false;
        bool oneShot = false;
        float fade = 1.0f;   // a stopped voice fades out in a few milliseconds, without a click
        bool ending = false; // fading out
        std::uint64_t started = 0;
        float gainNow = 0.0f; // smoothed volume, for clicks-free changes
    };
    void post(Command c);
    void apply(Command& c);
    void start(Command& c);
    // Adds the voice's next frames into `bus`; false once the voice has ended.
    bool mixVoice(Voice& v, float* bus, int frames);

    std::shared_ptr<const SoundBank> bank_;
    std::vector<std::shared_ptr<const SoundBank>> older_;
    mutable std::mutex queueMutex_;
    std::vector<Command> queue_;
    std::vector<Command> working_;

    // Owned by the rendering thread.
    std::vector<Voice> voices_;
    std::vector<float> fx_, music_;
    std::map<std::string, std::uint64_t> lastStart_;
    bool paused_ = false;
    std::uint64_t now_ = 0;
    std::uint32_t rng_ = 0x2545f491u;
    float duckDepth_ = 0.0f;
    std::uint64_t duckUntil_ = 0;
    float duckGain_ = 1.0f;
    // The player's volumes: wanted, and as they glide there.
    float fxWant_ = 1.0f, musicWant_ = 1.0f;
    float fxGain_ = 1.0f, musicGain_ = 1.0f;
    Limiter limiter_;
    float peak_ = 0.0f;

    mutable std::mutex meterMutex_;
    Meter meter_;
};

} // namespace eng
