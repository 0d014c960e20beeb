#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// A small synthesiser: oscillators, envelopes, a filter, a drum kit, and a player for scores of
// notes. Everything is plain arithmetic on floats, so a score sounds the same on every machine.
namespace eng::synth {

inline constexpr int kRate = 44100;
inline constexpr float kPi = 3.14159265f;

// The frequency of a MIDI note number (69 = 440 Hz).
float noteHz(float midi);

// White noise of our own in [-1, 1].
class Noise {
public:
    explicit Noise(std::uint32_t seed = 0x9e3779b9u) : s_(seed ? seed : 1u) {}
    float next();

private:
    std::uint32_t s_;
};

enum class Wave : std::uint8_t { Sine, Triangle, Saw, Square, Noise };

// One oscillator; the saw and the square have band-limited edges so that high notes do not alias.
class Oscillator {
public:
    float next(Wave wave, float hz, float pulseWidth = 0.5f);
    void reset(float phase = 0.0f) { phase_ = phase; }

private:
    float phase_ = 0.0f;
    Noise noise_;
};

// Seconds, and the sustain level in [0, 1].
struct Envelope {
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 0.8f;
    float release = 0.1f;
};

// Linear attack, exponential decay and release.
class EnvelopeState {
public:
    void gateOn() { stage_ = Stage::Attack; }
    void gateOff() {
        if (stage_ != Stage::Idle) {
            stage_ = Stage::Release;
        }
    }
    float next(const Envelope& e);
    bool done() const { return stage_ == Stage::Idle; }
    float level() const { return level_; }

private:
    enum class Stage : std::uint8_t { Idle, Attack, Decay, Sustain, Release };
    Stage stage_ = Stage::Idle;
    float level_ = 0.0f;
};

// A state-variable filter in its topology-preserving form: stable at every cutoff and resonance.
class Filter {
public:
    enum class Mode : std::uint8_t { LowPass, BandPass, HighPass };
    float process(float x, float hz, float resonance, Mode mode);
    void reset() { ic1_ = ic2_ = 0.0f; }

private:
    float ic1_ = 0.0f;
    float ic2_ = 0.0f;
    // The last cutoff's coefficient: most filters hold their cutoff for many frames.
    float lastHz_ = -1.0f;
    float g_ = 0.0f;
};

enum class Drum : std::uint8_t { None, Kick, Snare, ClosedHat, OpenHat, Clap, Tom, Crash, Shaker };

// How one instrument sounds. A drum patch ignores the oscillator and filter fields.
struct Patch {
    Wave wave = Wave::Saw;
    Wave wave2 = Wave::Saw;
    float mix2 = 0.0f;   // level of the second oscillator
    float detune = 0.0f; // of the second oscillator, in semitones
    float pulseWidth = 0.5f;
    Envelope amp;
    Envelope filterEnv{0.001f, 0.25f, 0.0f, 0.1f};
    float cutoff = 2000.0f;       // Hz
    float filterEnvAmount = 0.0f; // Hz added at the envelope's peak
    float resonance = 0.2f;       // 0 to 1
    Filter::Mode mode = Filter::Mode::LowPass;
    float vibratoDepth = 0.0f; // semitones
    float vibratoRate = 5.0f;
    float drive = 0.0f; // soft saturation
    float gain = 0.3f;
    float pan = 0.0f;        // -1 left .. 1 right
    float reverbSend = 0.2f; // into the shared room
    float delaySend = 0.0f;  // into the shared echo
    Drum drum = Drum::None;
    float tune = 1.0f; // drums: pitch factor
};

// One sounding note of a patch.
class Voice {
public:
    void start(const Patch& patch, float midi, float velocity, std::uint32_t lengthFrames,
               std::uint32_t seed);
    void release();
    bool active() const { return active_; }
    std::uint64_t startedAt() const { return startedAt_; }
    // Adds one frame; `send` gets the reverb and delay feeds.
    void render(float& left, float& right, float& reverb, float& delay);
    void setStartedAt(std::uint64_t t) { startedAt_ = t; }

private:
    float drumSample();
    const Patch* patch_ = nullptr;
    bool active_ = false;
    float hz_ = 440.0f;
    float velocity_ = 1.0f;
    std::uint32_t left_ = 0; // frames until the note is released
    std::uint32_t age_ = 0;
    std::uint64_t startedAt_ = 0;
    Oscillator osc1_, osc2_;
    Noise noise_;
    EnvelopeState amp_, fenv_;
    Filter filter_, filter2_;
    float drumPhase_ = 0.0f;
    float panL_ = 0.7f, panR_ = 0.7f;
};

// A note of a score, in frames at kRate.
struct NoteEvent {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    std::uint8_t patch = 0;
    float midi = 60.0f;
    float velocity = 1.0f;
};

// A piece: its instruments, its notes sorted by start, its length, and its room.
struct Score {
    std::vector<Patch> patches;
    std::vector<NoteEvent> notes;
    std::uint32_t length = 0; // frames of one pass
    float gain = 1.0f;
    float reverbMix = 0.25f;
    float delaySeconds = 0.375f;
    float delayFeedback = 0.35f;
    void sort();
    double seconds() const { return static_cast<double>(length) / kRate; }
};

// A small stereo room: parallel combs into all-passes per side.
class Room {
public:
    Room();
    void process(float in, float& left, float& right);

private:
    struct Comb {
        std::vector<float> buf;
        std::size_t i = 0;
        float store = 0.0f;
    };
    struct AllPass {
        std::vector<float> buf;
        std::size_t i = 0;
    };
    std::array<Comb, 4> combL_, combR_;
    std::array<AllPass, 2> apL_, apR_;
};

// Plays a score as it goes, a block at a time, from its first note; loops or ends.
class ScorePlayer {
public:
    ScorePlayer(std::shared_ptr<const Score> score, bool loop);
    // Adds `frames` stereo frames to `out` (interleaved).
    void render(float* out, int frames);
    // A one-off piece ends once its notes have stopped and the room has had time to fall quiet.
    bool finished() const { return !loop_ && pos_ >= score_->length + kRate && !anyActive(); }
    std::uint64_t position() const { return pos_; }

private:
    bool anyActive() const;
    void startNote(const NoteEvent& n);
    std::shared_ptr<const Score> score_;
    bool loop_;
    std::uint64_t pos_ = 0; // frames into the current pass
    std::size_t next_ = 0;
    std::uint64_t clock_ = 0;
    std::uint32_t seed_ = 1;
    std::array<Voice, 40> voices_;
    Room room_;
    std::vector<float> delayL_, delayR_;
    std::size_t delayI_ = 0;
    std::size_t delayLen_ = 1;
};

// The whole of a score, rendered ahead (for short pieces and tests).
std::vector<float> renderScore(std::shared_ptr<const Score> score, double tailSeconds = 1.0);

} // namespace eng::synth
