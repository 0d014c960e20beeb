/*
 * Synthesises the game's short effects from noise, oscillators and filters. renderEffect passes
 * the name to make, which tries four recipe families until one knows it. A recipe creates a Sketch
 * of fixed length, lays mono layers into it at chosen times and turns the sum into interleaved
 * stereo, which renderEffect scales to a common peak. Layer gains therefore only balance the
 * layers of one effect against each other. Noise seeds are fixed in the code, and no state is kept
 * between calls.
 */
#include "content/sound_effects.hpp"

#include "engine/synth.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace content {

namespace {

using eng::synth::Filter;
using eng::synth::kPi;
using eng::synth::kRate;
using eng::synth::Noise;

constexpr float kDt = 1.0f / static_cast<float>(kRate);

// A mono sketch of an effect, built of layers laid in at their times.
class Sketch {
public:
    // The length is fixed here and cut to whole samples, so a recipe has to leave room for its
    // longest tail.
    explicit Sketch(float seconds)
        : mono_(static_cast<std::size_t>(seconds * static_cast<float>(kRate)), 0.0f) {}

    // Adds `fn(t)` from `at` seconds on, for `seconds`.
    void layer(float at, float seconds, const std::function<float(float)>& fn) {
        // A negative start is moved to 0. The callable gets the time since its own layer began, so
        // a shape can be placed anywhere: the smack of "hit" starts at 0.07 s but sees t = 0 on
        // its first sample.
        const auto from = static_cast<std::size_t>(std::max(0.0f, at) * static_cast<float>(kRate));
        const auto n = static_cast<std::size_t>(seconds * static_cast<float>(kRate));
        // An overlong layer is cut at the end of the sketch, and one that starts beyond it adds
        // nothing.
        for (std::size_t i = 0; i < n && from + i < mono_.size(); ++i) {
            // Called once per sample and in order, which the filters, oscillators and phases
            // inside the callables rely on. The sum is not limited here.
            mono_[from + i] += fn(static_cast<float>(i) * kDt);
        }
    }

    // Air moved by a swing: noise through a band that sweeps, swelling and fading.
    void whoosh(float at, float seconds, float fromHz, float toHz, float gain, std::uint32_t seed) {
        // Captured by reference below, which holds because layer is done with the callable before
        // it returns.
        Noise n(seed);
        Filter f;
        layer(at, seconds, [=, &n, &f](float t) mutable {
            const float u = t / seconds;
            // The sweep is geometric, covering equal musical intervals in equal times: from 900 to
            // 2600 Hz the halfway point is about 1530 Hz, not 1750. Both ends must be above zero.
            const float hz = fromHz * std::pow(toHz / fromHz, u);
            // A squared half sine, silent at both ends and full in the middle: a swing of 0.09 s
            // is loudest at 0.045 s.
            const float env = std::pow(std::sin(kPi * u), 2.0f);
            return gain * env * f.process(n.next(), hz, 0.55f, Filter::Mode::BandPass);
        });
    }

    // A body struck: a sine that falls in pitch, a little saturated.
    void thud(float at, float seconds, float fromHz, float toHz, float decay, float gain) {
        // Counted in cycles and summed per sample because the pitch keeps changing; pitch times
        // time would give the wrong sweep.
        float phase = 0.0f;
        layer(at, seconds, [=](float t) mutable {
            // The pitch settles faster than the loudness, with 0.4 of its time constant. In "hit"
            // (190 to 65 Hz, decay 0.07) that is 0.028 s, when the pitch is down to about 111 Hz.
            const float hz = toHz + (fromHz - toHz) * std::exp(-t / (decay * 0.4f));
            phase += hz * kDt;
            return gain * std::tanh(1.5f * std::sin(2.0f * kPi * phase)) * std::exp(-t / decay) *
                   std::min(1.0f, t / 0.001f);
        });
    }

    // Filtered noise with a fast attack and an exponential decay.
    void burst(float at, float seconds, float hz, float decay, float gain, Filter::Mode mode,
               std::uint32_t seed, float resonance = 0.3f) {
        Noise n(seed);
        Filter f;
        layer(at, seconds, [=, &n, &f](float t) mutable {
            return gain * std::exp(-t / decay) * std::min(1.0f, t / 0.0008f) *
                   f.process(n.next(), hz, resonance, mode);
        });
    }

    // A struck or plucked tone.
    void tone(float at, float seconds, float hz, float decay, float gain,
              eng::synth::Wave wave = eng::synth::Wave::Sine) {
        eng::synth::Oscillator o;
        // The oscillator is captured by copy, and that copy lives as long as the layer, so the
        // wave runs on unbroken between samples.
        layer(at, seconds, [=](float t) mutable {
            return gain * o.next(wave, hz) * std::exp(-t / decay) * std::min(1.0f, t / 0.002f);
        });
    }

    // A grunt: a buzzing pitch that glides, shaped by two formants.
    void voice(float at, float seconds, float fromHz, float toHz, float f1, float f2, float gain) {
        eng::synth::Oscillator o;
        Filter a, b;
        Noise n(77);
        layer(at, seconds, [=, &a, &b, &n](float t) mutable {
            const float u = t / seconds;
            const float hz = fromHz + (toHz - fromHz) * u + 3.0f * std::sin(2.0f * kPi * 6.0f * t);
            // The saw gives the two bands plenty of overtones to pick from, and the noise adds
            // breath. Both filters take this same source side by side, so the formants stay put
            // while the pitch glides.
            const float src = o.next(eng::synth::Wave::Saw, hz) + 0.15f * n.next();
            const float v = a.process(src, f1, 0.75f, Filter::Mode::BandPass) +
                            0.6f * b.process(src, f2, 0.75f, Filter::Mode::BandPass);
            // Rises in 20 ms and reaches zero at the layer's end whatever its length, unlike an
            // exponential decay, which is merely cut off there.
            const float env = std::min(1.0f, t / 0.02f) * std::pow(1.0f - u, 1.5f);
            return gain * std::tanh(2.0f * v) * env;
        });
    }

    // Stereo, a little wider for the noisy parts; a short fade at the end keeps it click-free.
    std::vector<float> stereo(float width = 0.0f) const {
        std::vector<float> out(mono_.size() * 2);
        float d = 0.0f;
        // At most 220 samples, or the whole sketch if it is shorter. The factor starts at 1 and is
        // 1/220 on the last sample.
        const std::size_t fade = std::min<std::size_t>(mono_.size(), 220);
        for (std::size_t i = 0; i < mono_.size(); ++i) {
            float s = mono_[i];
            if (i + fade >= mono_.size()) {
                s *= static_cast<float>(mono_.size() - i) / static_cast<float>(fade);
            }
            // A one-pole difference gives the sides a little of the highs.
            const float side = (s - d) * width;
            d = s;
            // The side goes in with opposite signs, so left plus right is still twice the mono
            // signal. With width 0 both channels are the same.
            out[2 * i] = s + side;
            out[2 * i + 1] = s - side;
        }
        return out;
    }

private:
    std::vector<float> mono_;
};

// Blows, falls and steps: the fight's own sounds.
std::optional<std::vector<float>> makeBlows(std::string_view name) {
    using Mode = Filter::Mode;
    if (name == "hit") {
        // A light blow: the swing's air, then the smack of the contact.
        Sketch s(0.32f);
        // The swing overlaps the contact a little: it fades out at 0.09 s, while the layers of the
        // blow start together at 0.07.
        s.whoosh(0.0f, 0.09f, 900.0f, 2600.0f, 0.35f, 11);
        s.thud(0.07f, 0.22f, 190.0f, 65.0f, 0.07f, 0.8f);
        s.burst(0.07f, 0.08f, 1300.0f, 0.025f, 0.9f, Mode::BandPass, 12, 0.4f);
        s.burst(0.07f, 0.03f, 5000.0f, 0.006f, 0.5f, Mode::HighPass, 13);
        return s.stereo(0.3f);
    }
    if (name == "hit_heavy") {
        // A knockdown blow: a bigger swing, a deep impact, a crunch and a boom under it.
        Sketch s(0.6f);
        s.whoosh(0.0f, 0.14f, 500.0f, 1900.0f, 0.45f, 21);
        s.thud(0.11f, 0.45f, 130.0f, 42.0f, 0.16f, 1.0f);
        s.burst(0.11f, 0.15f, 900.0f, 0.05f, 1.0f, Mode::BandPass, 22, 0.35f);
        s.burst(0.11f, 0.05f, 4200.0f, 0.01f, 0.6f, Mode::HighPass, 23);
        // The boom enters 10 ms after the impact and hardly falls in pitch. It ends at 0.57 s,
        // just inside the sketch.
        s.thud(0.12f, 0.45f, 60.0f, 48.0f, 0.25f, 0.5f);
        return s.stereo(0.35f);
    }
    if (name == "block") {
        // Forearms taking the blow: a hard, short knock with a ring.
        Sketch s(0.26f);
        // The tones are not whole multiples of each other (1130 / 620 is about 1.8), so they ring
        // like a struck object and not like one note. The higher ones die sooner.
        s.tone(0.0f, 0.2f, 620.0f, 0.05f, 0.35f);
        s.tone(0.0f, 0.2f, 1130.0f, 0.035f, 0.25f);
        s.tone(0.0f, 0.1f, 2410.0f, 0.02f, 0.15f);
        s.burst(0.0f, 0.05f, 2000.0f, 0.012f, 0.8f, Mode::BandPass, 31, 0.4f);
        s.thud(0.0f, 0.15f, 160.0f, 90.0f, 0.04f, 0.5f);
        return s.stereo(0.2f);
    }
    if (name == "drop") {
        // A body hitting the street, and its smaller bounce.
        Sketch s(0.5f);
        s.thud(0.0f, 0.4f, 95.0f, 45.0f, 0.13f, 0.95f);
        s.burst(0.0f, 0.2f, 600.0f, 0.07f, 0.7f, Mode::LowPass, 41);
        s.thud(0.13f, 0.3f, 80.0f, 45.0f, 0.08f, 0.5f);
        s.burst(0.13f, 0.1f, 700.0f, 0.04f, 0.35f, Mode::LowPass, 42);
        return s.stereo(0.15f);
    }
    if (name == "footstep") {
        Sketch s(0.12f);
        s.burst(0.0f, 0.1f, 350.0f, 0.025f, 0.8f, Mode::BandPass, 51, 0.4f);
        s.burst(0.0f, 0.05f, 2500.0f, 0.01f, 0.2f, Mode::HighPass, 52);
        s.thud(0.0f, 0.08f, 110.0f, 70.0f, 0.025f, 0.4f);
        return s.stereo(0.1f);
    }
    if (name == "land") {
        Sketch s(0.28f);
        s.thud(0.0f, 0.25f, 105.0f, 50.0f, 0.08f, 0.8f);
        s.burst(0.0f, 0.15f, 1100.0f, 0.045f, 0.5f, Mode::LowPass, 61);
        s.burst(0.01f, 0.12f, 3000.0f, 0.03f, 0.15f, Mode::HighPass, 62);
        return s.stereo(0.2f);
    }
    return std::nullopt;
}

// The fighter's and the enemies' voices.
std::optional<std::vector<float>> makeVoices(std::string_view name) {
    if (name == "voice_hurt") {
        Sketch s(0.26f);
        // A voice is a single layer, so its gain cancels out in renderEffect; pitch, formants and
        // length tell the voices apart. Loudness is set in kSoundRecords.
        s.voice(0.0f, 0.24f, 230.0f, 170.0f, 720.0f, 1200.0f, 0.55f);
        return s.stereo();
    }
    if (name == "voice_fall") {
        Sketch s(0.48f);
        s.voice(0.0f, 0.45f, 270.0f, 120.0f, 650.0f, 1100.0f, 0.55f);
        return s.stereo();
    }
    if (name == "voice_death") {
        Sketch s(0.85f);
        s.voice(0.0f, 0.8f, 210.0f, 85.0f, 600.0f, 1000.0f, 0.6f);
        return s.stereo();
    }
    if (name == "enemy_hurt") {
        Sketch s(0.24f);
        s.voice(0.0f, 0.22f, 150.0f, 110.0f, 560.0f, 900.0f, 0.55f);
        return s.stereo();
    }
    if (name == "enemy_death") {
        Sketch s(0.62f);
        s.voice(0.0f, 0.6f, 145.0f, 70.0f, 520.0f, 880.0f, 0.6f);
        return s.stereo();
    }
    return std::nullopt;
}

// Swings and things that break.
std::optional<std::vector<float>> makeBreaking(std::string_view name) {
    using Mode = Filter::Mode;
    if (name == "weapon_swing" || name == "whoosh") {
        const bool heavy = name == "weapon_swing";
        Sketch s(heavy ? 0.32f : 0.22f);
        s.whoosh(0.0f, heavy ? 0.3f : 0.2f, heavy ? 350.0f : 700.0f, heavy ? 1500.0f : 2800.0f, 0.7f,
                 heavy ? 71 : 72);
        return s.stereo(0.5f);
    }
    if (name == "weapon_break") {
        Sketch s(0.5f);
        s.burst(0.0f, 0.2f, 2200.0f, 0.05f, 0.9f, Mode::HighPass, 81);
        s.thud(0.0f, 0.2f, 170.0f, 90.0f, 0.06f, 0.6f);
        const float at[] = {0.03f, 0.07f, 0.12f, 0.18f, 0.26f};
        // Five fragments, each higher and weaker than the one before: from 2500 Hz at gain 0.5 to
        // 4900 Hz at 0.22. Separate seeds keep them from repeating the same noise.
        for (std::size_t i = 0; i < 5; ++i) {
            s.burst(at[i], 0.06f, 2500.0f + 600.0f * static_cast<float>(i), 0.015f,
                    0.5f - 0.07f * static_cast<float>(i), Mode::BandPass, 82 + static_cast<std::uint32_t>(i),
                    0.5f);
        }
        return s.stereo(0.4f);
    }
    if (name == "crate_break") {
        // Planks giving way: a crack, splinters, a thump, and pieces rattling down.
        Sketch s(0.55f);
        s.burst(0.0f, 0.12f, 1500.0f, 0.035f, 1.0f, Mode::BandPass, 91, 0.35f);
        s.thud(0.0f, 0.25f, 150.0f, 75.0f, 0.09f, 0.7f);
        const float at[] = {0.03f, 0.07f, 0.11f, 0.16f, 0.24f, 0.31f, 0.38f};
        for (std::size_t i = 0; i < 7; ++i) {
            const auto fi = static_cast<float>(i);
            // Steps of 3 modulo 7 visit seven pitches once each in scattered order: 2200, 3250,
            // 4300, 2900, 3950, 2550, 3600 Hz. The pieces rattle instead of running up a scale,
            // while the gain falls from 0.55 to 0.19.
            s.burst(at[i], 0.07f, 2200.0f + 350.0f * std::fmod(fi * 3.0f, 7.0f), 0.018f, 0.55f - 0.06f * fi,
                    Mode::BandPass, 92 + static_cast<std::uint32_t>(i), 0.5f);
        }
        return s.stereo(0.45f);
    }
    return std::nullopt;
}

// The chimes of pickups, cash, ads and notices, and the revive.
std::optional<std::vector<float>> makeChimes(std::string_view name) {
    using Mode = Filter::Mode;
    using eng::synth::Wave;
    if (name == "click") {
        Sketch s(0.06f);
        s.tone(0.0f, 0.05f, 1800.0f, 0.008f, 0.5f);
        s.burst(0.0f, 0.01f, 4000.0f, 0.002f, 0.4f, Mode::HighPass, 3);
        return s.stereo();
    }
    if (name == "pickup") {
        Sketch s(0.32f);
        s.tone(0.0f, 0.1f, 660.0f, 0.05f, 0.3f, Wave::Square);
        s.tone(0.07f, 0.25f, 990.0f, 0.09f, 0.3f, Wave::Square);
        s.tone(0.07f, 0.25f, 1980.0f, 0.06f, 0.12f);
        return s.stereo(0.2f);
    }
    if (name == "coin") {
        Sketch s(0.38f);
        s.tone(0.0f, 0.1f, 988.0f, 0.05f, 0.3f, Wave::Square);
        s.tone(0.07f, 0.3f, 1319.0f, 0.1f, 0.3f, Wave::Square);
        return s.stereo();
    }
    if (name == "ad_jingle") {
        Sketch s(0.6f);
        const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
        for (std::size_t i = 0; i < 4; ++i) {
            // A rising C major chord, one note every 0.1 s; the last starts at 0.3 s and ends
            // right at the sketch's 0.6.
            s.tone(0.1f * static_cast<float>(i), 0.3f, notes[i], 0.09f, 0.3f, Wave::Triangle);
        }
        return s.stereo();
    }
    if (name == "toast") {
        Sketch s(0.22f);
        s.tone(0.0f, 0.1f, 880.0f, 0.04f, 0.3f);
        s.tone(0.05f, 0.15f, 1320.0f, 0.05f, 0.25f);
        return s.stereo();
    }
    if (name == "revive") {
        // Strength coming back: a chord that opens and climbs, with a shimmer over it.
        Sketch s(1.3f);
        const float notes[] = {261.63f, 329.63f, 392.0f, 523.25f};
        for (std::size_t i = 0; i < 4; ++i) {
            eng::synth::Oscillator o;
            Filter f;
            const float hz = notes[i];
            const float at = 0.08f * static_cast<float>(i);
            // Later notes are shorter, so all four end together at 1.2 s. Each note has its own
            // oscillator and filter, so none disturbs another's state.
            s.layer(at, 1.2f - at, [=, &f](float t) mutable {
                // The filter opens from 300 to 3800 Hz over the note's first 0.6 s, while the
                // pitch below climbs by 3% a second.
                const float cut = 300.0f + 3500.0f * std::min(1.0f, t / 0.6f);
                const float env = std::min(1.0f, t / 0.05f) * std::exp(-t / 0.5f);
                return 0.16f * env *
                       f.process(o.next(Wave::Saw, hz * (1.0f + 0.03f * t)), cut, 0.3f,
                                 Filter::Mode::LowPass);
            });
        }
        s.burst(0.0f, 1.2f, 7000.0f, 0.5f, 0.12f, Mode::HighPass, 101);
        return s.stereo(0.6f);
    }
    return std::nullopt;
}

// Takes the first family that answers, so a name used in two of them would get the earlier recipe.
// The families must share one signature to stand in this list.
std::vector<float> make(std::string_view name) {
    for (auto* family : {&makeBlows, &makeVoices, &makeBreaking, &makeChimes}) {
        if (auto samples = family(name)) {
            // The samples sit inside the optional, so without the move they would be copied.
            return std::move(*samples);
        }
    }
    return {};
}

} // namespace

std::vector<float> renderEffect(std::string_view name) {
    // Every effect leaves here with the same peak; the sound records set how loud each one plays.
    std::vector<float> s = make(name);
    float peak = 0.0f;
    for (float v : s) {
        // Taken over both channels together, so that the scaling keeps their balance.
        peak = std::max(peak, std::fabs(v));
    }
    // An empty or silent buffer has no peak to divide by and is returned as it is. Otherwise a
    // peak of 1.6 gives k = 0.5 and one of 0.4 gives 2, and both end at 0.8.
    if (peak > 0.0f) {
        const float k = 0.8f / peak;
        for (float& v : s) {
            v *= k;
        }
    }
    return s;
}

} // namespace content
