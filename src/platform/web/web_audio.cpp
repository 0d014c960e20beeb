#include "platform/web/web_audio.hpp"

#include <algorithm>
#include <cmath>
#include <emscripten/emscripten.h>

namespace web {

namespace {
constexpr int kBlockFrames = 1024;
constexpr double kAhead = 0.12; // seconds queued ahead of the speaker

// JavaScript inside: laid out by hand.
// clang-format off
EM_JS(void, kestrune_audio_open, (int rate), {
    const Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) return;
    let ctx = null;
    try { ctx = new Ctx({sampleRate: rate}); } catch (e) { ctx = new Ctx(); }
    Module.kestruneAudio = {ctx: ctx, next: 0};
    const wake = function() { if (ctx.state !== "running") ctx.resume(); };
    window.addEventListener("pointerdown", wake, true);
    window.addEventListener("touchstart", wake, true);
    window.addEventListener("keydown", wake, true);
});
// clang-format on

// How many seconds the page still has queued; negative when it has no running audio.
// JavaScript inside: laid out by hand.
// clang-format off
EM_JS(double, kestrune_audio_queued, (), {
    const a = Module.kestruneAudio;
    if (!a || a.ctx.state !== "running") return -1;
    return Math.max(0, a.next - a.ctx.currentTime);
});
// clang-format on

// JavaScript inside: laid out by hand.
// clang-format off
EM_JS(void, kestrune_audio_push, (const float* samples, int n, int rate), {
    const a = Module.kestruneAudio;
    const buf = a.ctx.createBuffer(2, n, rate);
    const l = buf.getChannelData(0);
    const r = buf.getChannelData(1);
    const src = HEAPF32.subarray(samples >> 2, (samples >> 2) + 2 * n);
    for (let i = 0; i < n; i++) {
        l[i] = Math.max(-1, Math.min(1, src[2 * i]));
        r[i] = Math.max(-1, Math.min(1, src[2 * i + 1]));
    }
    const node = a.ctx.createBufferSource();
    node.buffer = buf;
    node.connect(a.ctx.destination);
    a.next = Math.max(a.next, a.ctx.currentTime + 0.02);
    node.start(a.next);
    a.next += n / rate;
});
// clang-format on

} // namespace

WebAudio::WebAudio(std::shared_ptr<const eng::SoundBank> bank)
    : eng::MixingAudio(std::move(bank)), scratch_(static_cast<std::size_t>(kBlockFrames) * 2) {
    kestrune_audio_open(eng::kMixRate);
}

void WebAudio::feed() {
    const double queued = kestrune_audio_queued();
    if (queued < 0.0) {
        return; // nothing is heard yet: the mix waits rather than piling up
    }
    int frames = static_cast<int>(std::lround((kAhead - queued) * eng::kMixRate));
    while (frames > 0) {
        const int n = std::min(frames, kBlockFrames);
        mixer().render(scratch_.data(), n);
        kestrune_audio_push(scratch_.data(), n, eng::kMixRate);
        frames -= n;
    }
}

} // namespace web
