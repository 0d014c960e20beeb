#include "platform/desktop/mixer_audio.hpp"

#include "brawler/LevelInit.hpp"
#include "content/sounds.hpp"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace desktop {

namespace {

constexpr double kTau = 6.283185307179586;

// A little deterministic noise.
struct Noise {
    std::uint32_t s = 0x9e3779b9u;
    double next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<double>(s) / 4294967295.0 * 2.0 - 1.0;
    }
};

using Voice = std::function<double(double t, Noise& n)>;

std::vector<Sint16> render(int rate, double seconds, const Voice& v) {
    const auto frames = static_cast<std::size_t>(seconds * rate);
    std::vector<Sint16> out(frames * 2);
    Noise n;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double s = std::clamp(v(t, n), -1.0, 1.0);
        const auto q = static_cast<Sint16>(s * 30000.0);
        out[2 * i] = q;
        out[2 * i + 1] = q;
    }
    return out;
}

double env(double t, double attack, double decay) {
    if (t < attack) {
        return t / attack;
    }
    return std::exp(-(t - attack) / decay);
}

double tone(double t, double f) {
    return std::sin(kTau * f * t);
}

// A short loop: bass on the beat and a plucked arpeggio over four chords.
double music(double t, double tempo, const double* roots) {
    const double beat = 60.0 / tempo;
    const int bar = static_cast<int>(t / (beat * 4)) % 4;
    const double root = roots[bar];
    const double inBeat = std::fmod(t, beat);
    const double bass = 0.35 * tone(t, root / 2) * env(inBeat, 0.005, 0.25);
    const double eighth = beat / 2;
    const int step = static_cast<int>(t / eighth) % 4;
    const double ratios[4] = {1.0, 1.25, 1.5, 2.0};
    const double arp = 0.18 * tone(t, root * ratios[step]) * env(std::fmod(t, eighth), 0.004, 0.12);
    return bass + arp;
}

} // namespace

std::unique_ptr<MixerAudio> MixerAudio::open(std::string& note) {
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        // No device (a server, a container): keep going on the silent driver.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        SDL_InitSubSystem(SDL_INIT_AUDIO);
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            note = std::string("audio: no sound device and no dummy driver (") + Mix_GetError() +
                   "); playing silently";
            return nullptr;
        }
        note = "audio: no sound device; using the silent dummy driver";
    }
    Mix_AllocateChannels(32);
    std::unique_ptr<MixerAudio> a(new MixerAudio());
    int rate = 44100;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    a->synthesise(rate);
    return a;
}

MixerAudio::~MixerAudio() {
    Mix_HaltChannel(-1);
    for (auto& [name, s] : sounds_) {
        if (s.chunk) {
            Mix_FreeChunk(s.chunk);
        }
    }
    Mix_CloseAudio();
}

void MixerAudio::synthesise(int rate) {
    const double cmaj[4] = {261.63, 220.0, 174.61, 196.0};
    const double minor[4] = {146.83, 174.61, 130.81, 155.56};
    std::map<std::string, std::pair<double, Voice>> voices = {
        {"click", {0.06, [](double t, Noise&) { return 0.5 * tone(t, 1500) * env(t, 0.001, 0.012); }}},
        {"hit",
         {0.18,
          [](double t, Noise& n) { return (0.6 * n.next() + 0.6 * tone(t, 110)) * env(t, 0.002, 0.05); }}},
        {"hit_heavy",
         {0.3, [](double t,
                  Noise& n) { return (0.7 * n.next() + 0.8 * tone(t, 70 - 60 * t)) * env(t, 0.002, 0.09); }}},
        {"block",
         {0.2, [](double t, Noise&) { return 0.4 * (tone(t, 920) + tone(t, 1390)) * env(t, 0.001, 0.06); }}},
        {"drop",
         {0.35,
          [](double t, Noise& n) { return (0.9 * tone(t, 60) + 0.3 * n.next()) * env(t, 0.003, 0.12); }}},
        {"voice_hurt",
         {0.3,
          [](double t, Noise&) { return 0.4 * std::tanh(3 * tone(t, 240 - 120 * t)) * env(t, 0.01, 0.12); }}},
        {"voice_fall",
         {0.45,
          [](double t, Noise&) { return 0.4 * std::tanh(3 * tone(t, 300 - 260 * t)) * env(t, 0.01, 0.2); }}},
        {"voice_death",
         {0.8,
          [](double t, Noise&) { return 0.4 * std::tanh(3 * tone(t, 220 - 150 * t)) * env(t, 0.02, 0.35); }}},
        {"enemy_hurt",
         {0.25,
          [](double t, Noise&) { return 0.35 * std::tanh(3 * tone(t, 170 - 80 * t)) * env(t, 0.01, 0.1); }}},
        {"enemy_death",
         {0.6, [](double t,
                  Noise&) { return 0.35 * std::tanh(3 * tone(t, 160 - 110 * t)) * env(t, 0.02, 0.25); }}},
        {"weapon_swing",
         {0.25, [](double t, Noise& n) { return 0.35 * n.next() * std::sin(3.14159 * t / 0.25); }}},
        {"whoosh", {0.25, [](double t, Noise& n) { return 0.3 * n.next() * std::sin(3.14159 * t / 0.25); }}},
        {"weapon_break",
         {0.4, [](double t, Noise& n) { return 0.7 * n.next() * env(t, 0.001, 0.08) * (1 + tone(t, 40)); }}},
        {"crate_break",
         {0.45, [](double t, Noise& n) { return 0.7 * n.next() * env(std::fmod(t, 0.09), 0.001, 0.03); }}},
        {"pickup",
         {0.3, [](double t, Noise&) { return 0.35 * tone(t, t < 0.1 ? 660 : 990) * env(t, 0.002, 0.15); }}},
        {"coin",
         {0.35,
          [](double t, Noise&) { return 0.35 * tone(t, t < 0.08 ? 988 : 1319) * env(t, 0.002, 0.18); }}},
        {"ad_jingle",
         {0.6,
          [](double t, Noise&) {
              return 0.3 * tone(t, 523.25 * (1 + std::floor(t / 0.15) * 0.25)) *
                     env(std::fmod(t, 0.15), 0.003, 0.1);
          }}},
        {"toast", {0.2, [](double t, Noise&) { return 0.25 * tone(t, 880) * env(t, 0.002, 0.06); }}},
        {"menu_music", {8.0, [cmaj](double t, Noise&) { return music(t, 120, cmaj); }}},
        {"level_music",
         {8.0,
          [minor](double t, Noise& n) {
              return music(t, 120, minor) + 0.06 * n.next() * env(std::fmod(t, 0.5), 0.001, 0.03);
          }}},
    };
    for (std::string_view name : content::kSoundNames) {
        auto it = voices.find(std::string(name));
        if (it == voices.end()) {
            continue;
        }
        Sound s;
        s.seconds = it->second.first;
        s.samples = render(rate, s.seconds, it->second.second);
        s.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(s.samples.data()),
                                    static_cast<Uint32>(s.samples.size() * sizeof(Sint16)));
        sounds_[std::string(name)] = std::move(s);
    }
    // The chunks point into the sample buffers, which the map keeps where they are.
}

std::map<std::string, double> MixerAudio::lengths() const {
    std::map<std::string, double> out;
    for (const auto& [n, s] : sounds_) {
        out[n] = s.seconds;
    }
    return out;
}

int MixerAudio::volumeOf(const eng::AudioSource& source, float volume) const {
    if (source.mute()) {
        return 0;
    }
    const float group = source.loop ? LevelInit::current.MusicVolume : LevelInit::current.SFXVolume;
    return static_cast<int>(std::clamp(volume * group, 0.0f, 1.0f) * MIX_MAX_VOLUME);
}

void MixerAudio::play(const eng::AudioSource& source, const std::string& clip, float volume, bool oneShot) {
    auto it = sounds_.find(clip);
    if (it == sounds_.end() || !it->second.chunk) {
        return;
    }
    if (!oneShot) {
        stop(source);
    }
    const int ch = Mix_PlayChannel(-1, it->second.chunk, !oneShot && source.loop ? -1 : 0);
    if (ch < 0) {
        return;
    }
    Mix_Volume(ch, volumeOf(source, volume));
    if (paused_) {
        Mix_Pause(ch);
    }
    if (!oneShot) {
        channels_[&source] = ch;
    }
}

void MixerAudio::stop(const eng::AudioSource& source) {
    auto it = channels_.find(&source);
    if (it != channels_.end()) {
        Mix_HaltChannel(it->second);
        channels_.erase(it);
    }
}

void MixerAudio::update(const eng::AudioSource& source) {
    auto it = channels_.find(&source);
    if (it != channels_.end() && Mix_Playing(it->second)) {
        Mix_Volume(it->second, volumeOf(source, source.volume));
    }
}

void MixerAudio::setPaused(bool paused) {
    paused_ = paused;
    if (paused) {
        Mix_Pause(-1);
    } else {
        Mix_Resume(-1);
    }
}

void MixerAudio::forget(const eng::AudioSource& source) {
    stop(source);
}

} // namespace desktop
