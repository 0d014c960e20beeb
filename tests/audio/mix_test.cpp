// The mixer on small banks made for the purpose: limiter, ducking, pause, repeat limit and pitch.
#include "engine/audio.hpp"
#include "engine/object.hpp"
#include "engine/sound_mixer.hpp"
#include "engine/world.hpp"
#include "measure.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>

namespace {

// A sine at `hz` for `seconds`, stereo, at amplitude `a`.
std::shared_ptr<const std::vector<float>> sine(float hz, double seconds, float a) {
    // Samples are interleaved, two floats to a frame, and left and right get the same value. That
    // lets the measurements below read the left channel alone and still see the whole signal.
    auto v = std::make_shared<std::vector<float>>(measure::frameAt(seconds) * 2);
    for (std::size_t i = 0; i < v->size() / 2; ++i) {
        const float s = a * std::sin(2.0f * 3.14159265f * hz * static_cast<float>(i) / 44100.0f);
        (*v)[2 * i] = s;
        (*v)[2 * i + 1] = s;
    }
    return v;
}

eng::SoundDef clip(std::shared_ptr<const std::vector<float>> s, eng::SoundGroup g = eng::SoundGroup::Effect) {
    eng::SoundDef d;
    d.group = g;
    // This has to come before the move on the next line, which leaves `s` null. Two floats make a
    // frame, so a buffer of 44100 floats is 22050 frames and lasts 0.5 s.
    d.seconds = static_cast<double>(s->size() / 2) / 44100.0;
    d.samples = std::move(s);
    return d;
}

std::vector<float> render(eng::Mixer& m, double seconds) {
    std::vector<float> out(measure::frameAt(seconds) * 2);
    // The mixer counts frames, not floats, hence the half. Calls on one mixer carry on from each
    // other in time, so a test can start a sound between two renders.
    m.render(out.data(), static_cast<int>(out.size() / 2));
    return out;
}

// The amplitude of one frequency over a stretch (a single-bin Fourier sum).
double amplitudeAt(const std::vector<float>& s, double hz, double from, double to) {
    // The end is cut to the buffer, but `from` must lie before it: the length `b - a` is unsigned
    // and is divided by below.
    const std::size_t a = measure::frameAt(from), b = std::min(measure::frameAt(to), s.size() / 2);
    double re = 0.0, im = 0.0;
    for (std::size_t i = a; i < b; ++i) {
        const double ph = 2.0 * 3.14159265358979 * hz * static_cast<double>(i) / 44100.0;
        re += s[2 * i] * std::cos(ph);
        im += s[2 * i] * std::sin(ph);
    }
    // Taking both the cosine and the sine sum makes the phase irrelevant. A sine of amplitude 0.3
    // over 1000 frames sums to about 0.3 * 1000 / 2 = 150, and 2 * 150 / 1000 gives 0.3 back.
    return 2.0 * std::sqrt(re * re + im * im) / static_cast<double>(b - a);
}

} // namespace

TEST(Mix, APileOfLoudSoundsStaysBelowFullScale) {
    auto bank = std::make_shared<eng::SoundBank>();
    eng::SoundDef loud = clip(sine(180.0f, 0.5, 0.9f));
    // Above the 28 plays made below, so the clip's own repeat limit drops none of them and the
    // pile really is loud.
    loud.maxVoices = 64;
    bank->add("loud", loud);
    bank->add("bed", clip(sine(90.0f, 2.0, 0.9f), eng::SoundGroup::Music));
    eng::Mixer m(bank);
    m.play(1, "bed", 1.0f, true, false, false);
    for (eng::Mixer::SourceId s = 2; s < 30; ++s) {
        m.play(s, "loud", 1.0f, false, false, true);
    }
    const std::vector<float> out = render(m, 1.0);
    // Summed, these reach twenty times full scale; the limiter holds them under its ceiling.
    EXPECT_LE(measure::peak(out), 0.8915f);
    // The lower bound shows that the limiter holds the pile near its ceiling and does not simply
    // turn everything far down.
    EXPECT_GT(measure::peak(out), 0.85f);
    EXPECT_GT(m.meter().limited, 0u);
    // And it lets go: once the pile has ended the bed comes back to its own level.
    EXPECT_NEAR(amplitudeAt(out, 90.0, 0.8, 1.0), 0.9 * 0.8, 0.03);
}

TEST(Mix, MusicDucksUnderASoundAsFarAsItsRecordSaysAndComesBack) {
    // The record's duck is the share taken off the music: 0.5 leaves half, 20 * log10(0.5) = -6
    // dB, and 0.8 leaves a fifth, about -14 dB. Zero must leave the bed alone.
    const std::pair<float, double> cases[] = {{0.0f, 0.0}, {0.5f, -6.0}, {0.8f, -14.0}};
    for (const auto& [duck, wantDb] : cases) {
        auto bank = std::make_shared<eng::SoundBank>();
        bank->add("bed", clip(sine(220.0f, 1.0, 0.3f), eng::SoundGroup::Music));
        eng::SoundDef boom = clip(sine(3000.0f, 0.3, 0.3f));
        boom.duck = duck;
        bank->add("boom", boom);
        eng::Mixer m(bank);
        // The bed lasts 1 s but is measured up to 2.7 s, so it has to loop. At 220 Hz the clip
        // holds whole cycles, so the loop point makes no jump.
        m.play(1, "bed", 1.0f, true, false, false);
        const std::vector<float> before = render(m, 0.5);
        m.play(2, "boom", 1.0f, false, false, true);
        const std::vector<float> after = render(m, 2.2);
        const double level = amplitudeAt(before, 220.0, 0.2, 0.5);
        // This window lies inside the 0.3 s boom, past the start of the fade. The boom is at 3000
        // Hz, far from the bed's 220 Hz, so it hardly adds to the sum taken here.
        const double under = amplitudeAt(after, 220.0, 0.08, 0.22);
        const double later = amplitudeAt(after, 220.0, 1.8, 2.2);
        EXPECT_NEAR(20.0 * std::log10(under / level), wantDb, 1.5) << "duck " << duck;
        EXPECT_NEAR(20.0 * std::log10(later / level), 0.0, 0.5) << "duck " << duck;
    }
}

TEST(Mix, ThePauseSilencesEverythingAndResumesWhereItWas) {
    auto bank = std::make_shared<eng::SoundBank>();
    // A ramp, so that where it resumes can be read off the samples.
    auto ramp = std::make_shared<std::vector<float>>(44100 * 2);
    for (std::size_t i = 0; i < ramp->size() / 2; ++i) {
        (*ramp)[2 * i] = (*ramp)[2 * i + 1] = 0.5f * static_cast<float>(i) / 44100.0f;
    }
    bank->add("ramp", clip(ramp, eng::SoundGroup::Music));
    eng::Mixer m(bank);
    m.play(1, "ramp", 1.0f, false, false, false);
    const std::vector<float> a = render(m, 0.2);
    m.setPaused(true);
    const std::vector<float> held = render(m, 0.5);
    m.setPaused(false);
    const std::vector<float> b = render(m, 0.1);
    EXPECT_EQ(measure::peak(held), 0.0f);
    // The last left sample before the pause is compared with the first one after it. Neighbouring
    // frames of the ramp differ by only about 0.00001; had the clip run on through the 0.5 s
    // pause, it would have climbed by 0.25 before any gain.
    EXPECT_NEAR(b[0], a[a.size() - 2], 0.001f);
    // Rules out a restart, which would begin at the ramp's zero.
    EXPECT_GT(b[0], 0.05f);
}

TEST(Mix, TheRepeatLimitAndTheGapDropPlaysAndThePitchStaysInItsRange) {
    auto bank = std::make_shared<eng::SoundBank>();
    eng::SoundDef step = clip(sine(1000.0f, 0.5, 0.2f));
    step.maxVoices = 2;
    step.pitchLow = 0.8f;
    step.pitchHigh = 1.25f;
    bank->add("step", step);
    eng::SoundDef tick = clip(sine(500.0f, 0.5, 0.2f));
    tick.minGap = 0.2;
    tick.maxVoices = 8;
    bank->add("tick", tick);
    eng::Mixer m(bank);
    for (eng::Mixer::SourceId s = 1; s <= 6; ++s) {
        m.play(s, "step", 1.0f, false, false, true);
    }
    render(m, 0.05);
    // Six sources ask for the clip at once, so the limit of two is counted over the clip and not
    // for each source.
    EXPECT_EQ(m.meter().voices, 2);
    // A second mixer, so the voices of "step" do not enter the count.
    eng::Mixer g(bank);
    // The plays fall at 0, 0.05, 0.10 and 0.15 s, all inside the 0.2 s gap. The clip lasts 0.5 s,
    // so the first is still sounding when the voices are counted, and the limit of eight would
    // have let all four through.
    for (int i = 0; i < 4; ++i) {
        g.play(1, "tick", 1.0f, false, false, true);
        render(g, 0.05);
    }
    EXPECT_EQ(g.meter().voices, 1); // the three within 0.2 s of the first were dropped
    // Played alone, each play's pitch is somewhere in 800..1250 Hz, and not all the same.
    std::vector<double> pitches;
    for (int i = 0; i < 6; ++i) {
        eng::Mixer one(bank);
        // Round i uses up i picks first, so that its audible play gets a later pick than in the
        // rounds before.
        for (int skip = 0; skip < i; ++skip) {
            one.play(9, "step", 0.0f, false, true, true); // consumes a pick, silently
            render(one, 0.6);
        }
        one.play(1, "step", 1.0f, false, false, true);
        const std::vector<float> out = render(one, 0.3);
        int crossings = 0;
        for (std::size_t k = 2; k < out.size(); k += 2) {
            crossings += (out[k - 2] < 0.0f) != (out[k] < 0.0f) ? 1 : 0;
        }
        // A sine changes sign twice a cycle: 600 crossings in 0.3 s are 300 cycles, or 1000 Hz.
        // One crossing more or less shifts the result by under 2 Hz, which the bounds of 780 and
        // 1270 leave room for.
        pitches.push_back(crossings / 2.0 / 0.3);
    }
    for (double p : pitches) {
        EXPECT_GE(p, 780.0);
        EXPECT_LE(p, 1270.0);
    }
    EXPECT_GT(*std::max_element(pitches.begin(), pitches.end()) -
                  *std::min_element(pitches.begin(), pitches.end()),
              30.0);
}

TEST(Audio, TheRecorderKeepsABoundedWindowButCountsEveryPlay) {
    eng::World w;
    auto& src = w.create("sfx").add<eng::AudioSource>();
    eng::RecordingAudio* rec = w.audio().recording();
    ASSERT_NE(rec, nullptr);
    rec->setWindow(64);
    for (int i = 0; i < 5000; ++i) {
        src.playOneShot(i % 5 == 0 ? "hit" : "step");
    }
    EXPECT_EQ(rec->played().size(), 64u);
    EXPECT_EQ(rec->count("hit"), 1000u);
    EXPECT_EQ(rec->count("step"), 4000u);
    // The last play has i = 4999, which is not a multiple of five, so the newest record sits at
    // the back.
    EXPECT_EQ(rec->played().back().clip, "step");
    // The window holds plays 4936..4999, of which twelve were hits.
    EXPECT_EQ(std::count_if(rec->played().begin(), rec->played().end(),
                            [](const eng::PlayRecord& r) { return r.clip == "hit"; }),
              12);
}

TEST(Mix, CommandsFromTheGameWhileTheDeviceRendersStaySafeAndBounded) {
    auto bank = std::make_shared<eng::SoundBank>();
    eng::SoundDef blip = clip(sine(800.0f, 0.01, 0.1f));
    // Set above the 48 voices allowed at the end, so this clip's own limit is not what keeps the
    // count down.
    blip.maxVoices = 64;
    bank->add("blip", blip);
    eng::Mixer m(bank);
    std::atomic<bool> done{false};
    std::thread device([&] {
        std::vector<float> out(512);
        while (!done) {
            m.render(out.data(), 256);
        }
    });
    for (int i = 0; i < 2000; ++i) {
        // The remainders by 7, 3, 2, 5 and 11 mix the sources, flags and kinds of command, so that
        // play, set and forget meet the render thread in many different orders.
        m.play(static_cast<eng::Mixer::SourceId>(i % 7 + 1), "blip", 1.0f, false, i % 3 == 0, i % 2 == 0);
        if (i % 5 == 0) {
            m.set(static_cast<eng::Mixer::SourceId>(i % 7 + 1), 0.5f, false, false);
        }
        if (i % 11 == 0) {
            m.forget(static_cast<eng::Mixer::SourceId>(i % 7 + 1));
        }
    }
    // The flag must be set before the join, as the render loop ends on nothing else.
    done = true;
    device.join();
    std::vector<float> tail(4410 * 2);
    m.render(tail.data(), 4410);
    EXPECT_LE(m.meter().voices, 48);
    EXPECT_GT(m.meter().frames, 0u);
}

TEST(Mix, ACrowdOfEffectsNeverTakesTheMusicsPlace) {
    auto bank = std::make_shared<eng::SoundBank>();
    bank->add("bed", clip(sine(110.0f, 1.0, 0.3f), eng::SoundGroup::Music));
    eng::SoundDef blip = clip(sine(2000.0f, 2.0, 0.01f));
    // More than the 198 plays below, so it is the mixer's overall limit on voices that has to
    // choose who sounds. At amplitude 0.01 the blips also stay too quiet together to bring the
    // limiter down on the bed.
    blip.maxVoices = 200;
    bank->add("blip", blip);
    eng::Mixer m(bank);
    m.play(1, "bed", 1.0f, true, false, false);
    // The bed is already sounding when the crowd arrives, so a mixer that made room by dropping
    // the oldest voice would fail here.
    render(m, 0.1);
    for (eng::Mixer::SourceId s = 2; s < 200; ++s) {
        m.play(s, "blip", 1.0f, false, false, true);
    }
    const std::vector<float> out = render(m, 0.5);
    EXPECT_NEAR(amplitudeAt(out, 110.0, 0.1, 0.5), 0.3 * 0.8, 0.02);
}
