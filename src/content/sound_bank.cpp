/*
 * Turns the sound records into the mixer's bank. Effects are rendered to samples up front, while
 * music and stings go through addScore, which stores a factory that starts a new ScoreStream for
 * each play. A name that yields neither samples nor a score is left out of the bank.
 */
#include "content/sound_bank.hpp"

#include "content/music.hpp"
#include "content/sound_effects.hpp"
#include "content/sounds.hpp"

#include <algorithm>

namespace content {

namespace {

// A score played as it goes.
class ScoreStream final : public eng::SoundStream {
public:
    ScoreStream(std::shared_ptr<const eng::synth::Score> score, bool loop)
        : player_(std::move(score), loop) {}
    void render(float* out, int frames) override { player_.render(out, frames); }
    bool finished() const override { return player_.finished(); }

private:
    eng::synth::ScorePlayer player_;
};

// Each track's level trim, measured on its whole length so that every track sits at the same
// loudness (about -18 dBFS RMS at the music volume of 0.7).
struct Trim {
    std::string_view track;
    float gain;
};
// These multiply the record's volume: district2_music, at 1.0 in its shared record, ends at 0.87.
// A track not listed plays untrimmed, so a change to a piece's instruments or form calls for a new
// measurement here.
constexpr Trim kTrims[] = {
    {"menu_music", 1.12f},     {"district1_music", 1.0f},  {"district2_music", 0.87f},
    {"district3_music", 1.0f}, {"district4_music", 0.93f}, {"district5_music", 0.87f},
    {"splash_sting", 1.0f},    {"level_complete", 1.0f},   {"game_over", 1.0f},
};

float trimOf(std::string_view name) {
    for (const Trim& t : kTrims) {
        if (t.track == name) {
            return t.gain;
        }
    }
    return 1.0f;
}

eng::SoundDef fromRecord(const SoundRecord& r) {
    eng::SoundDef d;
    d.gain = r.volume;
    d.pitchLow = r.pitchLow;
    d.pitchHigh = r.pitchHigh;
    d.maxVoices = r.maxVoices;
    d.minGap = r.minGap;
    d.duck = r.duck;
    return d;
}

void addScore(eng::SoundBank& bank, std::string_view name, eng::SoundDef def, eng::SoundGroup group) {
    auto score = composeMusic(name);
    if (!score) {
        return;
    }
    def.group = group;
    def.gain *= trimOf(name);
    def.seconds = score->seconds();
    // The score is shared and read-only, but each play gets its own player and so its own
    // position. The captured pointer keeps the score alive as long as the bank's entry.
    def.stream = [score](bool loop) { return std::make_unique<ScoreStream>(score, loop); };
    bank.add(std::string(name), std::move(def));
}

} // namespace

const SoundRecord* soundRecord(std::string_view name) {
    for (const SoundRecord& r : kSoundRecords) {
        if (r.name == name) {
            return &r;
        }
    }
    return nullptr;
}

std::shared_ptr<const eng::SoundBank> makeSoundBank(bool effects) {
    auto bank = std::make_shared<eng::SoundBank>();
    for (const SoundRecord& r : kSoundRecords) {
        if (std::find(kStings.begin(), kStings.end(), r.name) != kStings.end()) {
            addScore(*bank, r.name, fromRecord(r), eng::SoundGroup::Effect);
            continue;
        }
        // Without effects the samples stay empty, so the check below skips the record just as it
        // does for a name that has no recipe.
        std::vector<float> samples = effects ? renderEffect(r.name) : std::vector<float>{};
        if (samples.empty()) {
            continue;
        }
        eng::SoundDef d = fromRecord(r);
        // Two floats make one stereo frame, hence the half: 96000 floats are 48000 frames. This
        // must be worked out before the next line moves the samples away.
        d.seconds = static_cast<double>(samples.size() / 2) / eng::kMixRate;
        d.samples = std::make_shared<const std::vector<float>>(std::move(samples));
        bank->add(std::string(r.name), std::move(d));
    }
    const SoundRecord* music = soundRecord("menu_music");
    const SoundRecord* district = soundRecord("district_music");
    for (std::string_view track : kMusicTracks) {
        // The five districts share one record, so they differ in loudness only by their trims.
        const SoundRecord* r = track == "menu_music" ? music : district;
        addScore(*bank, track, r ? fromRecord(*r) : eng::SoundDef{}, eng::SoundGroup::Music);
    }
    return bank;
}

} // namespace content
