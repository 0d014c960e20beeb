// The game's own music and effects, rendered by the mixer the game plays through, written to a WAV
// file and measured there.
#include "content/districts.hpp"
#include "content/music.hpp"
#include "content/sound_bank.hpp"
#include "content/sounds.hpp"
#include "engine/sound_mixer.hpp"
#include "engine/wav_file.hpp"
#include "measure.hpp"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

constexpr double kSeconds = 64.0;

// The track as the game plays it (music volume 0.7), through a WAV file and back.
std::vector<float> renderTrack(const std::shared_ptr<const eng::SoundBank>& bank, const std::string& name) {
    eng::Mixer m(bank);
    m.play(1, name, 0.7f, true, false, false);
    std::vector<float> out(measure::frameAt(kSeconds) * 2);
    m.render(out.data(), static_cast<int>(out.size() / 2));
    const auto path = std::filesystem::temp_directory_path() /
                      ("kestrune-track-" + std::to_string(::getpid()) + "-" + name + ".wav");
    std::string why;
    eng::WavWriter w;
    EXPECT_TRUE(w.open(path, eng::kMixRate, why)) << why;
    w.write(out.data(), out.size() / 2);
    w.close();
    auto back = eng::readWav(path, why);
    std::filesystem::remove(path);
    EXPECT_TRUE(back) << why;
    if (!back) {
        return {};
    }
    EXPECT_EQ(back->rate, 44100);
    EXPECT_EQ(back->channels, 2);
    return back->samples;
}

// Loudness every half second, in dB.
std::vector<double> envelope(const std::vector<float>& s, double to) {
    std::vector<double> e;
    for (double t = 0.0; t + 0.5 <= to; t += 0.5) {
        e.push_back(measure::rmsDb(s, t, t + 0.5));
    }
    return e;
}

// How alike the envelope is to itself `lag` steps later (Pearson's correlation).
double selfSimilarity(const std::vector<double>& e, std::size_t lag) {
    const std::size_t n = e.size() - lag;
    double ma = 0.0, mb = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        ma += e[i];
        mb += e[i + lag];
    }
    ma /= static_cast<double>(n);
    mb /= static_cast<double>(n);
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        ab += (e[i] - ma) * (e[i + lag] - mb);
        aa += (e[i] - ma) * (e[i] - ma);
        bb += (e[i + lag] - mb) * (e[i + lag] - mb);
    }
    return ab / std::sqrt(aa * bb + 1e-12);
}

// The highest self-similarity over lags of 4 to 30 seconds: a short loop scores about 1.
double loopiness(const std::vector<float>& s) {
    const std::vector<double> e = envelope(s, 60.0);
    double most = -1.0;
    for (std::size_t lag = 8; lag <= 60; ++lag) {
        most = std::max(most, selfSimilarity(e, lag));
    }
    return most;
}

} // namespace

TEST(Music, EveryTrackIsAMinuteOfItsOwnThatBuildsAtOneLoudnessUnclipped) {
    auto bank = content::makeSoundBank();
    const std::size_t n = content::kMusicTracks.size();
    std::vector<std::vector<float>> tracks(n);
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < n; ++i) {
        workers.emplace_back(
            [&, i] { tracks[i] = renderTrack(bank, std::string(content::kMusicTracks[i])); });
    }
    for (auto& w : workers) {
        w.join();
    }
    std::vector<double> loudness;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string name(content::kMusicTracks[i]);
        const std::vector<float>& t = tracks[i];
        ASSERT_FALSE(t.empty()) << name;
        const eng::SoundDef* def = bank->find(name);
        ASSERT_NE(def, nullptr) << name;
        EXPECT_GE(def->seconds, 60.0) << name << " repeats within a minute";
        const double rms = measure::rmsDb(t, 0.0, kSeconds);
        loudness.push_back(rms);
        EXPECT_GT(rms, -24.0) << name;
        EXPECT_LT(measure::peak(t), 0.9f) << name;
        EXPECT_GT(measure::peak(t), 0.4f) << name;
        // The arrangement builds: the opening is much quieter than the full band later on.
        EXPECT_LT(measure::rmsDb(t, 0.0, 5.0), measure::rmsDb(t, 44.0, 64.0) - 8.0) << name;
        // No stretch of the first minute comes back as a loop would.
        EXPECT_LT(loopiness(t), 0.9) << name;
        // Every second of the first minute has sound in it, none is silent.
        for (double s = 0.0; s < 60.0; s += 1.0) {
            EXPECT_GT(measure::rmsDb(t, s, s + 1.0), -50.0) << name << " at " << s << " s";
        }
    }
    const auto [lo, hi] = std::minmax_element(loudness.begin(), loudness.end());
    EXPECT_LT(*hi - *lo, 1.5) << "the tracks differ in loudness by " << *hi - *lo << " dB";
    // Each track sounds unlike each other one: its spectrum and its course through time.
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            const double d = measure::spectralDistance(measure::spectrum(tracks[i], 40.0, 60.0),
                                                       measure::spectrum(tracks[j], 40.0, 60.0));
            EXPECT_GT(d, 0.5) << content::kMusicTracks[i] << " and " << content::kMusicTracks[j];
            EXPECT_LT(std::fabs(measure::crossCorrelation(tracks[i], tracks[j], 40.0, 10.0)), 0.3)
                << content::kMusicTracks[i] << " and " << content::kMusicTracks[j];
        }
    }
}

TEST(Music, EveryDistrictHasItsOwnTrackAndEveryLevelOneDistrict) {
    std::vector<std::string> seen;
    for (int level = 1; level <= 20; ++level) {
        const std::string t = content::districtTrack(level);
        // The district's row holds the level, and its music is the row's.
        const content::District& d = content::districtFor(level);
        EXPECT_LE(d.firstLevel, level);
        EXPECT_GE(content::lastLevelOf(d), level);
        EXPECT_EQ(t, std::string(d.track)) << level;
        if (std::find(seen.begin(), seen.end(), t) == seen.end()) {
            seen.push_back(t);
        }
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(content::districtCount()));
    for (const std::string& t : seen) {
        EXPECT_NE(std::find(content::kMusicTracks.begin(), content::kMusicTracks.end(), t),
                  content::kMusicTracks.end())
            << t;
    }
}

TEST(Effects, EachIsHeardEachDiffersAndBlowsWeighAsTheyShould) {
    auto bank = content::makeSoundBank();
    std::vector<std::string> names;
    for (std::string_view n : content::kSoundNames) {
        const std::string name(n);
        const eng::SoundDef* def = bank->find(name);
        ASSERT_NE(def, nullptr) << name;
        ASSERT_TRUE(def->samples || def->stream) << name;
        if (def->samples) {
            names.push_back(name);
            EXPECT_GT(measure::rmsDb(*def->samples, 0.0, def->seconds), -30.0) << name;
            EXPECT_LE(measure::peak(*def->samples), 0.81f) << name;
        }
    }
    for (const std::string& a : names) {
        for (const std::string& b : names) {
            if (a < b) {
                const auto& sa = *bank->find(a)->samples;
                const auto& sb = *bank->find(b)->samples;
                EXPECT_GT(measure::spectralDistance(measure::spectrum(sa, 0.0, 5.0),
                                                    measure::spectrum(sb, 0.0, 5.0)),
                          1.5)
                    << a << " and " << b << " sound alike";
            }
        }
    }
    // A blow is a swing's air and then an impact: quieter before the contact than at it.
    for (const char* blow : {"hit", "hit_heavy"}) {
        const auto& s = *bank->find(blow)->samples;
        const double air = measure::rmsDb(s, 0.0, 0.06);
        const double impact = measure::rmsDb(s, 0.11, 0.2);
        EXPECT_GT(air, -40.0) << blow << " has no swing";
        EXPECT_GT(impact, air + 3.0) << blow << " has no impact";
    }
    // A knockdown blow is the heavier one: more of it low and it lasts longer, and it pushes the
    // music further down.
    const auto& light = *bank->find("hit")->samples;
    const auto& heavy = *bank->find("hit_heavy")->samples;
    const auto lowShare = [](const std::vector<float>& s) {
        const std::vector<double> sp = measure::spectrum(s, 0.0, 1.0);
        return *std::max_element(sp.begin(), sp.begin() + 6) - *std::max_element(sp.begin() + 12, sp.end());
    };
    EXPECT_GT(lowShare(heavy), lowShare(light) + 3.0);
    EXPECT_GT(bank->find("hit_heavy")->seconds, bank->find("hit")->seconds);
    EXPECT_GT(bank->find("hit_heavy")->duck, bank->find("hit")->duck);
}
