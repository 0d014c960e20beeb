/*
 * Turns timed notes into interleaved stereo samples, one frame at a time. ScorePlayer walks the
 * score's notes in order, hands each one to a voice, sums the voices, and feeds their sends into a
 * cross-fed echo and a Room. A pitched voice runs envelopes, oscillators, filter and saturation; a
 * drum voice runs drumSample instead. Each next or process call moves its object on by one sample,
 * so calls must keep step with the output frames. The notes have to be sorted by start before
 * playing, and the score must stay unchanged meanwhile, because voices point into its patches.
 */
#include "engine/synth.hpp"

#include <algorithm>
#include <cmath>

namespace eng::synth {

namespace {

constexpr float kDt = 1.0f / static_cast<float>(kRate);

// The residual that smooths a step of a naive saw or square (polyBLEP).
float blep(float t, float dt) {
    // Just after the step the residual runs from -1 at t = 0 up to 0 at t = dt; just before it,
    // from 0 up to 1. A saw at p = 0 thus gives -1 - (-1) = 0, the middle of its jump from 1 to
    // -1.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

// Per-frame factor of an exponential fall to about a thousandth over `seconds`.
float fall(float seconds) {
    // exp(-6.9) is about 0.001, reached after `seconds` worth of frames. Zero or negative times
    // return 0, which avoids the division and makes the level jump to its target in one frame.
    return seconds <= 0.0f ? 0.0f : std::exp(-6.9f * kDt / seconds);
}

std::uint32_t frames(float seconds) {
    // Negative times become 0 and fractions of a frame are cut off: 0.375 s is 16537.5 frames and
    // gives 16537.
    return static_cast<std::uint32_t>(std::max(0.0f, seconds) * static_cast<float>(kRate));
}

} // namespace

float noteHz(float midi) {
    // Twelve notes double the frequency, so 81 gives 880 Hz and 57 gives 220 Hz; fractional notes
    // work too.
    return 440.0f * std::exp2((midi - 69.0f) / 12.0f);
}

float Noise::next() {
    // The xorshift steps would keep a zero state at zero for good, which is why the constructor
    // replaces a zero seed.
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    // The top 24 bits fit a float exactly, so the result runs from -1 up to just below 1.
    return static_cast<float>(s_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

float Oscillator::next(Wave wave, float hz, float pulseWidth) {
    // With at most 0.45 of a cycle per frame, one subtraction is enough to wrap the phase, and the
    // two smoothing zones in blep cannot overlap.
    const float dt = std::clamp(hz * kDt, 0.0f, 0.45f);
    const float p = phase_;
    phase_ += dt;
    if (phase_ >= 1.0f) {
        phase_ -= 1.0f;
    }
    switch (wave) {
    case Wave::Sine:
        return std::sin(2.0f * kPi * p);
    case Wave::Triangle:
        return 4.0f * std::fabs(p - 0.5f) - 1.0f;
    case Wave::Saw:
        return 2.0f * p - 1.0f - blep(p, dt);
    case Wave::Square: {
        const float pw = std::clamp(pulseWidth, 0.05f, 0.95f);
        float v = p < pw ? 1.0f : -1.0f;
        // The square has two steps per cycle: the rise at p = 0 adds the residual and the fall at
        // pw subtracts it. q is the phase counted from the fall, wrapped into [0, 1) so that blep
        // also sees the frames just before it.
        v += blep(p, dt);
        float q = p - pw;
        if (q < 0.0f) {
            q += 1.0f;
        }
        v -= blep(q, dt);
        return v;
    }
    case Wave::Noise:
        return noise_.next();
    }
    return 0.0f;
}

// Moves the envelope on by one frame and returns the new level. A stage change takes effect on the
// following call.
float EnvelopeState::next(const Envelope& e) {
    switch (stage_) {
    case Stage::Idle:
        level_ = 0.0f;
        break;
    case Stage::Attack:
        // An attack of 0.005 s lasts 220.5 frames, so each frame adds 1 / 220.5 and the level
        // reaches 1 on the 221st.
        level_ += e.attack <= 0.0f ? 1.0f : kDt / e.attack;
        if (level_ >= 1.0f) {
            level_ = 1.0f;
            stage_ = Stage::Decay;
        }
        break;
    case Stage::Decay: {
        const float k = fall(e.decay);
        level_ = e.sustain + (level_ - e.sustain) * k;
        // The exponential only approaches the sustain level, so the last 0.001 is skipped. A level
        // already at or below sustain ends the stage at once.
        if (level_ - e.sustain < 0.001f) {
            level_ = e.sustain;
            // A patch without sustain goes idle here, which lets Voice::render free the voice even
            // while its note is still held.
            stage_ = e.sustain <= 0.0f ? Stage::Idle : Stage::Sustain;
        }
        break;
    }
    case Stage::Sustain:
        level_ = e.sustain;
        break;
    case Stage::Release:
        // The fall starts from the current level, so a note let go during its attack does not
        // jump. From full level, 0.0005 is reached after about 1.1 times the release time.
        level_ *= fall(e.release);
        if (level_ < 0.0005f) {
            level_ = 0.0f;
            stage_ = Stage::Idle;
        }
        break;
    }
    return level_;
}

float Filter::process(float x, float hz, float resonance, Mode mode) {
    // The upper bound keeps the tangent below its pole at half the sample rate; callers may
    // therefore pass cutoffs that an envelope has pushed out of range.
    const float f = std::clamp(hz, 20.0f, 0.45f * static_cast<float>(kRate));
    // lastHz_ starts at -1, which no clamped cutoff can equal, so the first call computes g_.
    // reset() leaves both fields alone, as they still match each other.
    if (f != lastHz_) {
        lastHz_ = f;
        g_ = std::tan(kPi * f * kDt);
    }
    const float g = g_;
    // k is the damping: 2 at no resonance, 0.1 at full, so it never reaches zero.
    const float k = 2.0f - 1.9f * std::clamp(resonance, 0.0f, 1.0f);
    const float a1 = 1.0f / (1.0f + g * (g + k));
    const float a2 = g * a1;
    const float a3 = g * a2;
    const float v3 = x - ic2_;
    const float v1 = a1 * ic1_ + a2 * v3;
    const float v2 = ic2_ + a2 * ic1_ + a3 * v3;
    // The two integrator states are updated only after v1 and v2 have been computed from their old
    // values.
    ic1_ = 2.0f * v1 - ic1_;
    ic2_ = 2.0f * v2 - ic2_;
    switch (mode) {
    case Mode::LowPass:
        return v2;
    case Mode::BandPass:
        return v1;
    case Mode::HighPass:
        return x - k * v1 - v2;
    }
    return v2;
}

// Restarts the voice from scratch, even if it is still sounding. The patch is kept by pointer and
// must outlive the note; ScorePlayer sees to that by holding the score.
void Voice::start(const Patch& patch, float midi, float velocity, std::uint32_t lengthFrames,
                  std::uint32_t seed) {
    patch_ = &patch;
    active_ = true;
    hz_ = noteHz(midi);
    velocity_ = std::clamp(velocity, 0.0f, 1.5f);
    // At least 1, because render takes 0 to mean that the gate is already off and would then never
    // release the note.
    left_ = std::max<std::uint32_t>(lengthFrames, 1);
    age_ = 0;
    noise_ = Noise(seed * 2654435761u + 1u);
    osc1_.reset();
    // A quarter cycle ahead of the first oscillator, so that two equal waves do not start in step.
    osc2_.reset(0.25f);
    filter_.reset();
    filter2_.reset();
    amp_ = EnvelopeState{};
    fenv_ = EnvelopeState{};
    amp_.gateOn();
    fenv_.gateOn();
    drumPhase_ = 0.0f;
    const float pan = std::clamp(patch.pan, -1.0f, 1.0f);
    // Equal-power panning: the centre gives about 0.707 on both sides, -1 gives 1 and 0, and the
    // squares add up to 1.
    panL_ = std::cos((pan + 1.0f) * kPi * 0.25f);
    panR_ = std::sin((pan + 1.0f) * kPi * 0.25f);
}

void Voice::release() {
    // Zero stops the countdown in render, so the gate is not closed a second time.
    left_ = 0;
    amp_.gateOff();
    fenv_.gateOff();
}

// The kit: each drum is a short recipe of a swept sine, filtered noise and a decay.
float Voice::drumSample() {
    const Patch& p = *patch_;
    const float t = static_cast<float>(age_) * kDt;
    float s = 0.0f;
    float life = 1.0f;
    switch (p.drum) {
    case Drum::Kick: {
        // The pitch drops from 158 Hz towards 48 Hz and is near 88 Hz after 35 ms. The phase is
        // summed frame by frame because multiplying a changing frequency by t would give the wrong
        // pitch.
        const float hz = (48.0f + 110.0f * std::exp(-t / 0.035f)) * p.tune;
        drumPhase_ += hz * kDt;
        s = std::sin(2.0f * kPi * drumPhase_) * std::exp(-t / 0.28f);
        s += 0.25f * noise_.next() * std::exp(-t / 0.004f);
        s = std::tanh(1.6f * s);
        life = 0.9f;
        break;
    }
    case Drum::Snare: {
        drumPhase_ += 190.0f * p.tune * kDt;
        const float body = std::sin(2.0f * kPi * drumPhase_) * std::exp(-t / 0.06f);
        const float n = filter_.process(noise_.next(), 3800.0f * p.tune, 0.3f, Filter::Mode::BandPass);
        s = 0.55f * body + 1.3f * n * std::exp(-t / 0.16f);
        life = 0.6f;
        break;
    }
    case Drum::ClosedHat:
    case Drum::OpenHat: {
        const float n = filter_.process(noise_.next(), 7500.0f * p.tune, 0.2f, Filter::Mode::HighPass);
        const float d = p.drum == Drum::OpenHat ? 0.22f : 0.035f;
        s = 0.8f * n * std::exp(-t / d);
        // Seven time constants leave about a thousandth of the level, so the cut is not heard.
        life = d * 7.0f;
        break;
    }
    case Drum::Clap: {
        const float n = filter_.process(noise_.next(), 1300.0f * p.tune, 0.45f, Filter::Mode::BandPass);
        // Three bursts of 4 ms, starting at 0, 11 and 22 ms; from 33 ms on a single decaying tail
        // takes over.
        const float burst = std::fmod(t, 0.011f) < 0.004f && t < 0.033f ? 1.0f : 0.0f;
        s = 2.2f * n * (t < 0.033f ? burst : std::exp(-(t - 0.033f) / 0.12f));
        life = 0.6f;
        break;
    }
    case Drum::Tom: {
        const float hz = (95.0f + 60.0f * std::exp(-t / 0.08f)) * p.tune;
        drumPhase_ += hz * kDt;
        s = std::sin(2.0f * kPi * drumPhase_) * std::exp(-t / 0.25f);
        life = 1.2f;
        break;
    }
    case Drum::Crash: {
        const float n = filter_.process(noise_.next(), 5200.0f * p.tune, 0.1f, Filter::Mode::HighPass);
        s = 0.6f * n * std::exp(-t / 0.9f) * std::min(1.0f, t / 0.002f);
        life = 4.5f;
        break;
    }
    case Drum::Shaker: {
        const float n = filter_.process(noise_.next(), 6500.0f * p.tune, 0.2f, Filter::Mode::HighPass);
        s = 0.5f * n * std::min(1.0f, t / 0.012f) * std::exp(-t / 0.05f);
        life = 0.3f;
        break;
    }
    case Drum::None:
        break;
    }
    if (t > life) {
        active_ = false;
    }
    return s;
}

void Voice::render(float& left, float& right, float& reverb, float& delay) {
    if (!active_ || !patch_) {
        return;
    }
    const Patch& p = *patch_;
    float s = 0.0f;
    if (p.drum != Drum::None) {
        s = drumSample();
    } else {
        // Counted before the envelopes step, so a note of n frames is released on its n-th call.
        if (left_ > 0 && --left_ == 0) {
            amp_.gateOff();
            fenv_.gateOff();
        }
        const float a = amp_.next(p.amp);
        const float fe = fenv_.next(p.filterEnv);
        float hz = hz_;
        if (p.vibratoDepth > 0.0f) {
            const float t = static_cast<float>(age_) * kDt;
            // The vibrato grows in over the first 0.3 s of the note.
            const float depth = p.vibratoDepth * std::min(1.0f, t / 0.3f);
            hz *= std::exp2(depth / 12.0f * std::sin(2.0f * kPi * p.vibratoRate * t));
        }
        float o = osc1_.next(p.wave, hz, p.pulseWidth);
        if (p.mix2 > 0.0f) {
            o += p.mix2 * osc2_.next(p.wave2, hz * std::exp2(p.detune / 12.0f), p.pulseWidth);
        }
        const float cut = p.cutoff + p.filterEnvAmount * fe;
        o = filter_.process(o, cut, p.resonance, p.mode);
        if (p.drive > 0.0f) {
            // Saturates, then scales down to hold the loudness back: a drive of 1 gives tanh(2 *
            // o) / 1.3, at most about 0.77.
            o = std::tanh(o * (1.0f + p.drive)) / (1.0f + 0.3f * p.drive);
        }
        s = o * a;
        // The amplitude envelope alone ends a pitched voice; the filter envelope may still be
        // running.
        if (amp_.done()) {
            active_ = false;
        }
    }
    ++age_;
    s *= p.gain * velocity_;
    left += s * panL_;
    right += s * panR_;
    // The sends carry gain and velocity but not the pan, as the echo and the room each take a mono
    // feed.
    reverb += s * p.reverbSend;
    delay += s * p.delaySend;
}

void Score::sort() {
    // Stable, so notes that start together keep their order and receive the same voices and seeds
    // each time.
    std::stable_sort(notes.begin(), notes.end(),
                     [](const NoteEvent& a, const NoteEvent& b) { return a.start < b.start; });
}

Room::Room() {
    // Mutually prime lengths so that the echoes do not line up into a tone.
    const std::array<std::size_t, 4> combs = {1116, 1188, 1277, 1356};
    const std::array<std::size_t, 2> aps = {556, 441};
    for (std::size_t i = 0; i < 4; ++i) {
        combL_[i].buf.assign(combs[i], 0.0f);
        // The right side is 23 samples longer in each line, so the same mono input comes out
        // differently on the two sides.
        combR_[i].buf.assign(combs[i] + 23, 0.0f);
    }
    for (std::size_t i = 0; i < 2; ++i) {
        apL_[i].buf.assign(aps[i], 0.0f);
        apR_[i].buf.assign(aps[i] + 23, 0.0f);
    }
}

void Room::process(float in, float& left, float& right) {
    auto side = [in](std::array<Comb, 4>& combs, std::array<AllPass, 2>& aps) {
        float out = 0.0f;
        for (Comb& c : combs) {
            const float y = c.buf[c.i];
            // Averaging with the previous value dulls each pass round the loop, and the factor 0.8
            // below makes the echoes die away.
            c.store = y * 0.75f + c.store * 0.25f;
            c.buf[c.i] = in + c.store * 0.8f;
            c.i = (c.i + 1) % c.buf.size();
            out += y;
        }
        for (AllPass& a : aps) {
            const float y = a.buf[a.i];
            a.buf[a.i] = out + y * 0.5f;
            a.i = (a.i + 1) % a.buf.size();
            out = y - out;
        }
        return out * 0.25f;
    };
    left += side(combL_, apL_);
    right += side(combR_, apR_);
}

ScorePlayer::ScorePlayer(std::shared_ptr<const Score> score, bool loop)
    : score_(score ? std::move(score) : std::make_shared<const Score>()), loop_(loop) {
    // Read through score_, since the parameter has been moved from. At least one frame, so that
    // the buffers are never empty and the modulo in render never divides by zero.
    delayLen_ = std::max<std::size_t>(1, frames(score_->delaySeconds));
    delayL_.assign(delayLen_, 0.0f);
    delayR_.assign(delayLen_, 0.0f);
}

bool ScorePlayer::anyActive() const {
    return std::any_of(voices_.begin(), voices_.end(), [](const Voice& v) { return v.active(); });
}

void ScorePlayer::startNote(const NoteEvent& n) {
    if (n.patch >= score_->patches.size()) {
        return;
    }
    // A free voice, else the oldest one.
    Voice* pick = &voices_[0];
    for (Voice& v : voices_) {
        if (!v.active()) {
            pick = &v;
            break;
        }
        if (v.startedAt() < pick->startedAt()) {
            pick = &v;
        }
    }
    // Stepping the seed for each note gives repeated drum hits different noise, yet the same
    // sequence for each new player.
    seed_ = seed_ * 1664525u + 1013904223u;
    pick->start(score_->patches[n.patch], n.midi, n.velocity, n.length, seed_);
    // Stamped with clock_, which keeps counting when a loop sets pos_ back to 0, so ages stay
    // comparable across passes.
    pick->setStartedAt(clock_);
}

void ScorePlayer::render(float* out, int frameCount) {
    const Score& sc = *score_;
    for (int f = 0; f < frameCount; ++f) {
        // Only the position starts over; voices, echo and room ring on across the seam. A score of
        // zero length is not looped, as it would restart on every frame.
        if (pos_ >= sc.length && loop_ && sc.length > 0) {
            pos_ = 0;
            next_ = 0;
        }
        // A loop, because the notes of a chord share a start. An unsorted list would hold early
        // notes back behind a later one.
        while (next_ < sc.notes.size() && sc.notes[next_].start <= pos_) {
            startNote(sc.notes[next_]);
            ++next_;
        }
        float l = 0.0f, r = 0.0f, rev = 0.0f, del = 0.0f;
        for (Voice& v : voices_) {
            v.render(l, r, rev, del);
        }
        // The echo bounces between the sides.
        const float dl = delayL_[delayI_];
        const float dr = delayR_[delayI_];
        // Sends enter on the left only. With a feedback of 0.35 a sound returns left at full
        // level, then right at 0.35, then left at about 0.12, one delay apart.
        delayL_[delayI_] = del + dr * sc.delayFeedback;
        delayR_[delayI_] = dl * sc.delayFeedback;
        delayI_ = (delayI_ + 1) % delayLen_;
        l += dl;
        r += dr;
        float wl = 0.0f, wr = 0.0f;
        room_.process(rev, wl, wr);
        l += wl * sc.reverbMix * 4.0f;
        r += wr * sc.reverbMix * 4.0f;
        out[2 * f] += l * sc.gain;
        out[2 * f + 1] += r * sc.gain;
        ++pos_;
        ++clock_;
    }
}

std::vector<float> renderScore(std::shared_ptr<const Score> score, double tailSeconds) {
    // Read before the pointer is moved into the player below. A null score gives just the silent
    // tail.
    const std::uint32_t len = score ? score->length : 0;
    const auto total = static_cast<std::size_t>(len) + static_cast<std::size_t>(tailSeconds * kRate);
    std::vector<float> out(total * 2, 0.0f);
    // Looping is off, so the tail holds what rings on and not the start of the piece again.
    ScorePlayer p(std::move(score), false);
    p.render(out.data(), static_cast<int>(total));
    return out;
}

} // namespace eng::synth
