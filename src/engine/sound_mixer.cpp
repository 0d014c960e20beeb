/*
 * Mixes the game's sounds into one stereo output. Control calls become commands in a locked queue;
 * the rendering thread takes the whole queue at the start of a render, applies it in order, then
 * works through the request in blocks. In each block the voices add into an effects bus or a music
 * bus, the two are weighted by the gliding volumes and the ducking, and the sum passes through the
 * limiter. Time is counted in rendered frames, so gaps between plays and ducking follow the audio
 * and not a wall clock.
 */
#include "engine/sound_mixer.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Largest number of frames mixed in one go; the buses and the stream scratch buffer are sized for
// it, so mixVoice must not be asked for more.
constexpr int kBlock = 256;
constexpr int kMaxVoices = 48;
constexpr float kMaster = 0.8f;
// Per-frame smoothing factors.
const float kDuckAttack = 1.0f - std::exp(-1.0f / (0.012f * kMixRate));
// Ducking falls with a time constant of 12 ms and recovers with one of 0.45 s, so the music gives
// way quickly and returns gently.
const float kDuckRelease = 1.0f - std::exp(-1.0f / (0.45f * kMixRate));
const float kGainGlide = 1.0f - std::exp(-1.0f / (0.004f * kMixRate));
// A linear step, unlike the factors above: a fade from 1 reaches 0 after 8 ms.
const float kFadeStep = 1.0f / (0.008f * kMixRate);

} // namespace

// The pointer leads into the bank's own map, so it is good only while that bank lives.
const SoundDef* SoundBank::find(const std::string& name) const {
    auto it = defs_.find(name);
    return it == defs_.end() ? nullptr : &it->second;
}

std::map<std::string, double> SoundBank::lengths() const {
    std::map<std::string, double> out;
    for (const auto& [name, def] : defs_) {
        out[name] = def.seconds;
    }
    return out;
}

// At least one slot is kept, because process() takes its index modulo the buffer size. The needs
// start at 1, so the silent slots ask for no reduction.
Limiter::Limiter(float ceiling, int lookahead, float releaseSeconds)
    : ceiling_(ceiling), bufL_(static_cast<std::size_t>(std::max(1, lookahead)), 0.0f), bufR_(bufL_),
      need_(bufL_.size(), 1.0f), release_(1.0f - std::exp(-1.0f / (releaseSeconds * kMixRate))) {}

void Limiter::process(float& left, float& right) {
    const float peak = std::max(std::fabs(left), std::fabs(right));
    // With a ceiling of 0.891, a peak of 1.782 needs a gain of 0.5.
    const float need = peak > ceiling_ ? ceiling_ / peak : 1.0f;
    // The slot is read before it is overwritten, so the output lags the input by the buffer's
    // length: 64 frames with the default.
    const float outL = bufL_[i_];
    const float outR = bufR_[i_];
    bufL_[i_] = left;
    bufR_[i_] = right;
    need_[i_] = need;
    i_ = (i_ + 1) % bufL_.size();
    // The smallest gain any frame in the look-ahead needs, the delayed one included.
    float target = 1.0f;
    for (float n : need_) {
        target = std::min(target, n);
    }
    if (target < gain_) {
        gain_ = target;
    } else {
        gain_ += (target - gain_) * release_;
    }
    // Recovery only creeps towards 1, so a gain this close to it is not counted as limiting.
    if (gain_ < 0.9999f) {
        ++limited_;
    }
    // The clamp holds the ceiling whatever the smoothed gain is.
    left = std::clamp(outL * gain_, -ceiling_, ceiling_);
    right = std::clamp(outR * gain_, -ceiling_, ceiling_);
}

Mixer::Mixer(std::shared_ptr<const SoundBank> bank)
    : bank_(bank ? std::move(bank) : std::make_shared<const SoundBank>()), fx_(kBlock * 2),
      music_(kBlock * 2) {
    // start() makes room before it adds to a full list, so the voices stay within this reservation
    // and the rendering thread doesn't reallocate them.
    voices_.reserve(kMaxVoices + 8);
}

void Mixer::setBank(std::shared_ptr<const SoundBank> bank) {
    if (bank) {
        // Queued commands and voices hold bare pointers into the old bank's definitions, so it is
        // kept as long as the mixer lives.
        older_.push_back(std::move(bank_));
        bank_ = std::move(bank);
    }
}

void Mixer::post(Command c) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(c));
}

// An unknown clip is ignored without a command, so whatever the source is playing goes on.
void Mixer::play(SourceId source, const std::string& clip, float volume, bool loop, bool muted,
                 bool oneShot) {
    const SoundDef* def = bank_->find(clip);
    if (!def) {
        return;
    }
    Command c;
    c.kind = Command::Kind::Play;
    c.source = source;
    c.def = def;
    c.clip = clip;
    c.volume = volume;
    c.loop = loop && !oneShot;
    c.muted = muted;
    c.oneShot = oneShot;
    // Made here, on the caller's thread, so that the audio thread only plays.
    if (def->stream) {
        c.stream = def->stream(c.loop);
    }
    post(std::move(c));
}

void Mixer::stop(SourceId source) {
    Command c;
    c.kind = Command::Kind::Stop;
    c.source = source;
    post(std::move(c));
}

void Mixer::set(SourceId source, float volume, bool muted, bool loop) {
    Command c;
    c.kind = Command::Kind::Set;
    c.source = source;
    c.volume = volume;
    c.muted = muted;
    c.loop = loop;
    post(std::move(c));
}

void Mixer::forget(SourceId source) {
    Command c;
    c.kind = Command::Kind::Forget;
    c.source = source;
    post(std::move(c));
}

void Mixer::setPaused(bool paused) {
    Command c;
    c.kind = Command::Kind::Pause;
    c.paused = paused;
    post(std::move(c));
}

void Mixer::setVolumes(float effects, float music) {
    Command c;
    c.kind = Command::Kind::Volumes;
    c.effects = effects;
    // The music volume travels in the command's general volume field; apply() reads it back from
    // there.
    c.volume = music;
    post(std::move(c));
}

void Mixer::start(Command& c) {
    const SoundDef& def = *c.def;
    auto last = lastStart_.find(c.clip);
    // Plays applied in the same render share one value of now_, so their gap is 0 and any positive
    // minGap drops the second. The check comes before any voice is touched, so a dropped play
    // leaves the source's current clip running.
    if (def.minGap > 0.0 && last != lastStart_.end() &&
        static_cast<double>(now_ - last->second) < def.minGap * kMixRate) {
        return;
    }
    lastStart_[c.clip] = now_;
    // The source's previous clip fades out while the new one begins; a one-shot leaves it alone.
    if (!c.oneShot) {
        for (Voice& v : voices_) {
            if (v.source == c.source && !v.oneShot) {
                v.ending = true;
            }
        }
    }
    // The repeat limit: the oldest plays of this sound make way.
    int same = 0;
    // Counts from the newest voice back, skipping those already fading. With maxVoices 4, the
    // three newest stay, older ones fade, and the new play becomes the fourth.
    for (auto it = voices_.rbegin(); it != voices_.rend(); ++it) {
        if (it->def == c.def && !it->ending && ++same >= def.maxVoices) {
            it->ending = true;
        }
    }
    if (static_cast<int>(voices_.size()) >= kMaxVoices) {
        // Full: the oldest effect makes way; the music is never the one to go.
        auto oldest = std::find_if(voices_.begin(), voices_.end(),
                                   [](const Voice& v) { return v.def->group == SoundGroup::Effect; });
        if (oldest == voices_.end()) {
            return;
        }
        voices_.erase(oldest);
    }
    Voice v;
    v.source = c.source;
    v.def = c.def;
    v.clip = std::move(c.clip);
    v.stream = std::move(c.stream);
    v.volume = c.volume;
    v.muted = c.muted;
    v.loop = c.loop;
    v.oneShot = c.oneShot;
    v.started = now_;
    // Begins at its full gain, so the glide doesn't soften the start of the sound.
    v.gainNow = c.muted ? 0.0f : c.volume * def.gain;
    if (def.pitchHigh > def.pitchLow) {
        // A xorshift step, whose state never becomes 0 from a nonzero seed. The top 24 bits give u
        // in [0, 1); for a range of 0.9 to 1.1, u = 0.25 gives a rate of 0.95.
        rng_ ^= rng_ << 13;
        rng_ ^= rng_ >> 17;
        rng_ ^= rng_ << 5;
        const double u = static_cast<double>(rng_ >> 8) / 16777216.0;
        v.rate = def.pitchLow + (def.pitchHigh - def.pitchLow) * u;
    } else {
        v.rate = def.pitchLow > 0.0f ? def.pitchLow : 1.0;
    }
    if (def.duck > 0.0f) {
        // Overlapping ducks keep the deepest drop and the latest end. A 2 s sound holds the music
        // down for 1.2 s, a 0.3 s one for the minimum of 0.25 s.
        duckDepth_ = std::max(duckDepth_, def.duck);
        const auto hold = static_cast<std::uint64_t>(std::max(0.25, def.seconds * 0.6) * kMixRate);
        duckUntil_ = std::max(duckUntil_, now_ + hold);
    }
    voices_.push_back(std::move(v));
}

void Mixer::apply(Command& c) {
    switch (c.kind) {
    case Command::Kind::Play:
        start(c);
        break;
    case Command::Kind::Stop:
        for (Voice& v : voices_) {
            // One-shots play on after a stop; only Forget ends them too.
            if (v.source == c.source && !v.oneShot) {
                v.ending = true;
            }
        }
        break;
    case Command::Kind::Set:
        for (Voice& v : voices_) {
            if (v.source == c.source) {
                // Muting reaches the source's one-shots as well, while their volume and loop stay
                // as they were played.
                v.muted = c.muted;
                if (!v.oneShot) {
                    v.volume = c.volume;
                    v.loop = c.loop;
                }
            }
        }
        break;
    case Command::Kind::Forget:
        for (Voice& v : voices_) {
            if (v.source == c.source) {
                v.ending = true;
            }
        }
        break;
    case Command::Kind::Pause:
        paused_ = c.paused;
        break;
    case Command::Kind::Volumes:
        fxWant_ = std::clamp(c.effects, 0.0f, 1.0f);
        musicWant_ = std::clamp(c.volume, 0.0f, 1.0f);
        break;
    }
}

bool Mixer::mixVoice(Voice& v, float* bus, int frames) {
    const SoundDef& def = *v.def;
    const float target = v.muted ? 0.0f : v.volume * def.gain;
    if (v.stream) {
        // A stream renders into a scratch block of its own, then takes its gain.
        float scratch[kBlock * 2] = {};
        v.stream->render(scratch, frames);
        for (int f = 0; f < frames; ++f) {
            v.gainNow += (target - v.gainNow) * kGainGlide;
            if (v.ending) {
                v.fade = std::max(0.0f, v.fade - kFadeStep);
            }
            const float g = v.gainNow * v.fade;
            bus[2 * f] += scratch[2 * f] * g;
            bus[2 * f + 1] += scratch[2 * f + 1] * g;
        }
        return v.fade > 0.0f && !v.stream->finished();
    }
    const std::vector<float>& s = *def.samples;
    const std::size_t n = s.size() / 2;
    if (n == 0) {
        return false;
    }
    for (int f = 0; f < frames; ++f) {
        // The last frame serves only as the end point of the interpolation, so a loop wraps at n -
        // 1: with 1000 frames, position 999.5 becomes 0.5 and the fraction carries over.
        if (v.pos >= static_cast<double>(n - 1)) {
            if (!v.loop) {
                return false;
            }
            v.pos -= static_cast<double>(n - 1);
        }
        const auto i = static_cast<std::size_t>(v.pos);
        const auto frac = static_cast<float>(v.pos - static_cast<double>(i));
        // Position 10.25 gives frame 10 plus a quarter of the step to frame 11.
        const float l = s[2 * i] + (s[2 * i + 2] - s[2 * i]) * frac;
        const float r = s[2 * i + 1] + (s[2 * i + 3] - s[2 * i + 1]) * frac;
        v.gainNow += (target - v.gainNow) * kGainGlide;
        if (v.ending) {
            v.fade = std::max(0.0f, v.fade - kFadeStep);
            if (v.fade <= 0.0f) {
                return false;
            }
        }
        const float g = v.gainNow * v.fade;
        bus[2 * f] += l * g;
        bus[2 * f + 1] += r * g;
        // A muted voice advances too, so unmuting picks it up further on.
        v.pos += v.rate;
    }
    return true;
}

void Mixer::render(float* out, int frames) {
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        // Swapping keeps the lock short and lets both vectors reuse their capacity; working_ must
        // be empty here, which the clear below ensures.
        working_.swap(queue_);
    }
    for (Command& c : working_) {
        apply(c);
    }
    working_.clear();
    int done = 0;
    while (done < frames) {
        const int n = std::min(kBlock, frames - done);
        float* o = out + 2 * done;
        // now_ stands still as well, so ducking and minimum gaps don't run out during a pause.
        // Commands are still applied, and a sound played now waits for the pause to end.
        if (paused_) {
            // Everything holds where it is and the output is silent.
            std::fill(o, o + 2 * n, 0.0f);
            done += n;
            continue;
        }
        std::fill(fx_.begin(), fx_.end(), 0.0f);
        std::fill(music_.begin(), music_.end(), 0.0f);
        for (auto it = voices_.begin(); it != voices_.end();) {
            float* bus = it->def->group == SoundGroup::Music ? music_.data() : fx_.data();
            if (mixVoice(*it, bus, n)) {
                ++it;
            } else {
                it = voices_.erase(it);
            }
        }
        for (int f = 0; f < n; ++f) {
            const std::uint64_t t = now_ + static_cast<std::uint64_t>(f);
            if (t >= duckUntil_) {
                duckDepth_ = 0.0f;
            }
            // A duck of 0.4 aims the music at 0.6; falling towards it uses the attack factor,
            // rising the release.
            const float want = 1.0f - duckDepth_;
            duckGain_ += (want - duckGain_) * (want < duckGain_ ? kDuckAttack : kDuckRelease);
            fxGain_ += (fxWant_ - fxGain_) * kGainGlide;
            musicGain_ += (musicWant_ - musicGain_) * kGainGlide;
            const float fxG = fxGain_;
            const float musicG = duckGain_ * musicGain_;
            float l = (fx_[2 * f] * fxG + music_[2 * f] * musicG) * kMaster;
            float r = (fx_[2 * f + 1] * fxG + music_[2 * f + 1] * musicG) * kMaster;
            limiter_.process(l, r);
            o[2 * f] = l;
            o[2 * f + 1] = r;
            peak_ = std::max(peak_, std::max(std::fabs(l), std::fabs(r)));
        }
        now_ += static_cast<std::uint64_t>(n);
        done += n;
    }
    std::lock_guard<std::mutex> lock(meterMutex_);
    // Counts paused frames too, unlike now_. The peak is the highest since the mixer was made.
    meter_.frames += static_cast<std::uint64_t>(frames);
    meter_.limited = limiter_.framesLimited();
    meter_.peak = peak_;
    meter_.voices = static_cast<int>(voices_.size());
}

Mixer::Meter Mixer::meter() const {
    std::lock_guard<std::mutex> lock(meterMutex_);
    return meter_;
}

} // namespace eng
