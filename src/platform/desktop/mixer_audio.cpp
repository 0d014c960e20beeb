/*
 * Connects the game's mixer to an SDL audio device. Opening the device and making the full bank
 * each run as an async task whose future is polled, so neither holds up the caller. Once opened,
 * the device calls fill on its own thread to render blocks, while the other calls pass through to
 * the mixing object. The destructor waits for both tasks before closing the device.
 */
#include "platform/desktop/mixer_audio.hpp"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cmath>

namespace desktop {

namespace {
constexpr int kBlockFrames = 1024;
} // namespace

// bank_ is declared before mixing_, so it is already set when mixing_ copies from it. The scratch
// holds 1024 stereo frames, 2048 floats.
MixerAudio::MixerAudio(std::shared_ptr<const eng::SoundBank> bank)
    : bank_(std::move(bank)), mixing_(bank_), scratch_(static_cast<std::size_t>(kBlockFrames) * 2) {}

std::string MixerAudio::openOnThread() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return std::string("audio: no sound (") + SDL_GetError() + "); playing silently";
    }
    SDL_AudioSpec want{};
    want.freq = eng::kMixRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kBlockFrames;
    want.callback = &MixerAudio::fill;
    want.userdata = this;
    // Our mix is 44.1 kHz 16-bit stereo; the sound library converts it to whatever the device takes.
    SDL_AudioSpec got{};
    std::string note;
    // Allowing no changes (the last 0) makes SDL convert, so fill can count on 16-bit stereo.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (device_ == 0) {
        // No device (a server, a container): keep going on the silent driver, asked for by name
        // rather than through the environment, which the GL driver reads meanwhile.
        SDL_AudioQuit();
        if (SDL_AudioInit("dummy") != 0 || (device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0)) == 0) {
            return std::string("audio: no sound device and no dummy driver (") + SDL_GetError() +
                   "); playing silently";
        }
        note = "audio: no sound device; using the silent dummy driver";
    }
    // SDL opens a device paused; fill is not called until this.
    SDL_PauseAudioDevice(device_, 0);
    return note;
}

std::unique_ptr<MixerAudio> MixerAudio::start(const BankMaker& make) {
    std::unique_ptr<MixerAudio> a(new MixerAudio(make(false)));
    a->make_ = make;
    return a;
}

void MixerAudio::openDevice() {
    if (!openAsked_) {
        // Stays set after deviceNote has emptied the future, so a later call cannot open a second
        // device.
        openAsked_ = true;
        opening_ = std::async(std::launch::async, [this] { return openOnThread(); });
    }
}

void MixerAudio::makeEffects() {
    // Some ten milliseconds of synthesis.
    if (make_) {
        full_ = std::async(std::launch::async, [make = std::move(make_)] { return make(true); });
        // A moved-from function's state is unspecified; clearing it makes a second call do
        // nothing.
        make_ = nullptr;
    }
}

std::optional<std::string> MixerAudio::deviceNote() {
    if (opening_.valid() && opening_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        // get() leaves the future invalid, which is why the note comes only once.
        return opening_.get();
    }
    return std::nullopt;
}

void MixerAudio::waitForDevice() {
    if (opening_.valid()) {
        opening_.wait();
    }
}

void MixerAudio::takeFullBank() {
    if (full_.valid() && full_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        // bank_ changes along with the mixer's bank, so lengths() then reports the full bank's
        // clips.
        bank_ = full_.get();
        mixing_.mixer().setBank(bank_);
    }
}

MixerAudio::~MixerAudio() {
    if (full_.valid()) {
        full_.wait();
    }
    // device_ is written by the opening thread, so it may be read only after this wait. Closing
    // then ends the callbacks before the members they use are destroyed.
    waitForDevice();
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
    }
}

// On the device's thread: our mix, converted to the device's 16-bit samples.
void MixerAudio::fill(void* self, Uint8* stream, int bytes) {
    auto* a = static_cast<MixerAudio*>(self);
    auto* out = reinterpret_cast<Sint16*>(stream);
    // A stereo frame is four bytes, so 4096 bytes are 1024 frames.
    int frames = bytes / static_cast<int>(2 * sizeof(Sint16));
    while (frames > 0) {
        // Larger requests are split to fit the scratch: 2500 frames go as 1024, 1024 and 452.
        const int n = std::min(frames, kBlockFrames);
        a->mixing_.mixer().render(a->scratch_.data(), n);
        for (int i = 0; i < 2 * n; ++i) {
            // Clamping keeps loud sums within 16 bits: 1.0 becomes 32767 and anything above it the
            // same, instead of wrapping.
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
    // The finished bank is picked up here, without waiting, so this clip can already use it.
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
