#include "platform/desktop/mixer_audio.hpp"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cmath>

namespace desktop {

namespace {
constexpr int kBlockFrames = 1024;
} // namespace

MixerAudio::MixerAudio(std::shared_ptr<const eng::SoundBank> bank)
    : bank_(std::move(bank)), mixing_(bank_), scratch_(static_cast<std::size_t>(kBlockFrames) * 2) {}

std::unique_ptr<MixerAudio> MixerAudio::open(std::shared_ptr<const eng::SoundBank> bank, std::string& note) {
    if (Mix_OpenAudio(eng::kMixRate, AUDIO_S16SYS, 2, kBlockFrames) != 0) {
        // No device (a server, a container): keep going on the silent driver.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        SDL_InitSubSystem(SDL_INIT_AUDIO);
        if (Mix_OpenAudio(eng::kMixRate, AUDIO_S16SYS, 2, kBlockFrames) != 0) {
            note = std::string("audio: no sound device and no dummy driver (") + Mix_GetError() +
                   "); playing silently";
            return nullptr;
        }
        note = "audio: no sound device; using the silent dummy driver";
    }
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    if (rate != eng::kMixRate || format != AUDIO_S16SYS || channels != 2) {
        // Our mix is 44.1 kHz stereo; a device that insists on another form stays silent.
        note = "audio: the device does not take 44.1 kHz 16-bit stereo; playing silently";
        Mix_CloseAudio();
        return nullptr;
    }
    std::unique_ptr<MixerAudio> a(new MixerAudio(std::move(bank)));
    Mix_HookMusic(&MixerAudio::fill, a.get());
    return a;
}

std::unique_ptr<MixerAudio> MixerAudio::open(const BankMaker& make, std::string& note) {
    // The music is ready at once; the effects (some ten milliseconds of synthesis) are made on
    // another thread, so that the first frame does not wait for them.
    auto a = open(make(false), note);
    if (a) {
        a->full_ = std::async(std::launch::async, [make] { return make(true); });
    }
    return a;
}

void MixerAudio::takeFullBank() {
    if (full_.valid() && full_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        bank_ = full_.get();
        mixing_.mixer().setBank(bank_);
    }
}

MixerAudio::~MixerAudio() {
    if (full_.valid()) {
        full_.wait();
    }
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
}

// On the device's thread: our mix, converted to the device's 16-bit samples.
void MixerAudio::fill(void* self, Uint8* stream, int bytes) {
    auto* a = static_cast<MixerAudio*>(self);
    auto* out = reinterpret_cast<Sint16*>(stream);
    int frames = bytes / static_cast<int>(2 * sizeof(Sint16));
    while (frames > 0) {
        const int n = std::min(frames, kBlockFrames);
        a->mixing_.mixer().render(a->scratch_.data(), n);
        for (int i = 0; i < 2 * n; ++i) {
            const float v = std::clamp(a->scratch_[static_cast<std::size_t>(i)], -1.0f, 1.0f);
            out[i] = static_cast<Sint16>(std::lround(v * 32767.0f));
        }
        out += 2 * n;
        frames -= n;
    }
}

std::map<std::string, double> MixerAudio::lengths() const {
    return bank_->lengths();
}

void MixerAudio::play(const eng::AudioSource& source, const std::string& clip, float volume, bool oneShot) {
    takeFullBank();
    mixing_.play(source, clip, volume, oneShot);
}

void MixerAudio::stop(const eng::AudioSource& source) {
    mixing_.stop(source);
}

void MixerAudio::update(const eng::AudioSource& source) {
    mixing_.update(source);
}

void MixerAudio::setPaused(bool paused) {
    mixing_.setPaused(paused);
}

void MixerAudio::setVolumes(float effects, float music) {
    mixing_.setVolumes(effects, music);
}

void MixerAudio::forget(const eng::AudioSource& source) {
    mixing_.forget(source);
}

} // namespace desktop
