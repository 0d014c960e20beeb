#include "platform/web/web_audio.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <emscripten/emscripten.h>

namespace web {

namespace {
constexpr int kBlockFrames = 1024;
constexpr double kAhead = 0.12; // seconds queued ahead of the speaker, without the ring
// With the ring: about 46 ms queued, mixed 256 frames at a time; the ring holds twice that.
constexpr std::uint32_t kRingTarget = 2048;
constexpr std::uint32_t kRingBlock = 256;
constexpr std::uint32_t kRingCapacity = 4096;

// Opens the page's audio. With the ring's counters and frames (their places in the game's shared
// memory), it starts the page's audio thread reading them and answers 1; 0 where the page
// cannot, and the mix is then handed over a frame at a time.
// JavaScript inside: laid out by hand.
// clang-format off
EM_JS(int, kestrune_audio_open, (int rate, int counters, int frames, int capacity), {
    const Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) return 0;
    let ctx = null;
    try { ctx = new Ctx({sampleRate: rate, latencyHint: "interactive"}); } catch (e) { ctx = new Ctx(); }
    const a = {ctx: ctx, next: 0, ring: false, failed: false, counters: counters};
    Module.kestruneAudio = a;
    const wake = function() { if (ctx.state !== "running") ctx.resume(); };
    window.addEventListener("pointerdown", wake, true);
    window.addEventListener("touchstart", wake, true);
    window.addEventListener("keydown", wake, true);
    if (!counters || !ctx.audioWorklet || !self.crossOriginIsolated || typeof SharedArrayBuffer === "undefined") return 0;
    a.missing = function() { return Atomics.load(HEAP32, (counters >> 2) + 2) >>> 0; };
    a.played = function() { return Atomics.load(HEAP32, (counters >> 2) + 3) >>> 0; };
    const reader = [
        "class KestruneRing extends AudioWorkletProcessor {",
        "  constructor(o) {",
        "    super(); const p = o.processorOptions;",
        "    this.i32 = new Int32Array(p.buffer); this.f32 = new Float32Array(p.buffer);",
        "    this.c = p.counters >> 2; this.d = p.frames >> 2; this.mask = p.capacity - 1;",
        "    this.step = p.step; this.pos = 1; this.l0 = 0; this.r0 = 0; this.l1 = 0; this.r1 = 0;",
        "  }",
        "  next() {",
        "    const w = Atomics.load(this.i32, this.c), r = Atomics.load(this.i32, this.c + 1);",
        "    this.l0 = this.l1; this.r0 = this.r1;",
        "    if (w === r) { this.l1 = 0; this.r1 = 0; if (w !== 0) Atomics.add(this.i32, this.c + 2, 1); return; }",
        "    const k = this.d + ((r & this.mask) << 1);",
        "    this.l1 = this.f32[k]; this.r1 = this.f32[k + 1];",
        "    Atomics.store(this.i32, this.c + 1, (r + 1) | 0); Atomics.add(this.i32, this.c + 3, 1);",
        "  }",
        "  process(inputs, outputs) {",
        "    const out = outputs[0], L = out[0], R = out.length > 1 ? out[1] : out[0];",
        "    for (let i = 0; i < L.length; i++) {",
        "      this.pos += this.step;",
        "      while (this.pos >= 1) { this.pos -= 1; this.next(); }",
        "      const f = this.pos; L[i] = Math.max(-1, Math.min(1, this.l0 + (this.l1 - this.l0) * f));",
        "      R[i] = Math.max(-1, Math.min(1, this.r0 + (this.r1 - this.r0) * f));",
        "    }",
        "    return true;",
        "  }",
        "}",
        "registerProcessor(\"kestrune-ring\", KestruneRing);"].join("\n");
    const url = URL.createObjectURL(new Blob([reader], {type: "text/javascript"}));
    ctx.audioWorklet.addModule(url).then(function() {
        const node = new AudioWorkletNode(ctx, "kestrune-ring", {
            numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2],
            processorOptions: {buffer: HEAP32.buffer, counters: counters, frames: frames, capacity: capacity,
                               step: rate / ctx.sampleRate}});
        node.connect(ctx.destination);
        a.ring = true;
    }).catch(function() { a.failed = true; });
    return 1;
});
// clang-format on

// JavaScript inside: laid out by hand.
// clang-format off
EM_JS(int, kestrune_audio_ring_failed, (), {
    const a = Module.kestruneAudio;
    return a && a.failed ? 1 : 0;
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
    : eng::MixingAudio(std::move(bank)), scratch_(static_cast<std::size_t>(kBlockFrames) * 2),
      ring_(std::make_unique<SampleRing>(kRingCapacity)) {
    const auto counters = reinterpret_cast<std::uintptr_t>(ring_->counters());
    const auto frames = reinterpret_cast<std::uintptr_t>(ring_->data());
    ringed_ = kestrune_audio_open(eng::kMixRate, static_cast<int>(counters), static_cast<int>(frames),
                                  static_cast<int>(ring_->capacity())) != 0;
    if (ringed_) {
        mixer_ = std::thread([this] { mixAhead(); });
    }
}

WebAudio::~WebAudio() {
    stopMixing();
}

void WebAudio::stopMixing() {
    stop_.store(true);
    if (mixer_.joinable()) {
        mixer_.join();
    }
}

void WebAudio::mixAhead() {
    std::vector<float> block(static_cast<std::size_t>(kRingBlock) * 2);
    while (!stop_.load(std::memory_order_relaxed)) {
        const std::uint32_t n = framesToMix(ring_->filled(), kRingTarget, kRingBlock);
        if (n == 0) {
            // A 256-frame block lasts 5 ms at the speaker: a nap of 2 ms keeps the ring full.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        mixer().render(block.data(), static_cast<int>(n));
        ring_->push(block.data(), n);
    }
}

void WebAudio::feed() {
    if (ringed_) {
        if (!kestrune_audio_ring_failed()) {
            return; // the mixer's thread and the page's audio thread carry it
        }
        stopMixing();
        ringed_ = false;
    }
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
