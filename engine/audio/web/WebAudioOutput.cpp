#include "engine/audio/web/WebAudioOutput.h"

#include "engine/log/Log.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace Engine {

namespace {

// Frames queued beyond this are dropped (the game ran ahead after a stall); the ring then starts
// again from the cushion, as the desktop's device queue does.
constexpr float MaxLatency = 0.25f;
// Silence ahead of the first block and after the ring ran dry, against frame-timing jitter.
constexpr float Cushion = 0.05f;
// The audio node's block, in frames.
constexpr int BlockFrames = 1024;

class WebAudioOutput;
WebAudioOutput* current = nullptr;

class WebAudioOutput final : public AudioOutput {
public:
    WebAudioOutput()
        : ring(static_cast<size_t>(MaxLatency * WebAudioSampleRate * 2 + BlockFrames * 4) * 2, 0.0f),
          block(static_cast<size_t>(BlockFrames) * 8 * 2, 0.0f) {
        current = this;
    }
    ~WebAudioOutput() override {
        if (current == this)
            current = nullptr;
    }

    bool IsAudible() const override { return true; }
    int SampleRate() const override { return WebAudioSampleRate; }

    void Submit(const float* samples, size_t frames) override {
        if (!isRunning)
            return;
        const size_t maxFrames = static_cast<size_t>(MaxLatency * WebAudioSampleRate);
        if (count > maxFrames)
            count = 0;
        if (count == 0)
            Push(nullptr, static_cast<size_t>(Cushion * WebAudioSampleRate));
        Push(samples, frames);
    }

    // The next `frames` frames for the audio node, interleaved, silence where the ring ran dry.
    float* Pull(int frames) {
        const size_t wanted = std::min(static_cast<size_t>(std::max(frames, 0)), block.size() / 2);
        const size_t capacity = ring.size() / 2;
        for (size_t i = 0; i < wanted; ++i) {
            if (count > 0) {
                block[2 * i] = ring[2 * head];
                block[2 * i + 1] = ring[2 * head + 1];
                head = (head + 1) % capacity;
                --count;
            } else {
                block[2 * i] = block[2 * i + 1] = 0.0f;
            }
        }
        return block.data();
    }

    void SetRunning(bool running) {
        isRunning = running;
        if (!running)
            count = 0;
    }

private:
    void Push(const float* samples, size_t frames) {
        const size_t capacity = ring.size() / 2;
        for (size_t i = 0; i < frames; ++i) {
            if (count == capacity) {
                head = (head + 1) % capacity;
                --count;
            }
            const size_t at = (head + count) % capacity;
            ring[2 * at] = samples ? samples[2 * i] : 0.0f;
            ring[2 * at + 1] = samples ? samples[2 * i + 1] : 0.0f;
            ++count;
        }
    }

    std::vector<float> ring;
    std::vector<float> block;
    size_t head = 0;
    size_t count = 0;
    bool isRunning = false;
};

} // namespace

} // namespace Engine

extern "C" {
// Called by the page's audio node for each block it plays.
EMSCRIPTEN_KEEPALIVE float* QbWebAudioPull(int frames) {
    return Engine::current ? Engine::current->Pull(frames) : nullptr;
}
// Called by the page when its audio context starts running or stops (suspended, closed).
EMSCRIPTEN_KEEPALIVE void QbWebAudioRunning(int running) {
    if (Engine::current)
        Engine::current->SetRunning(running != 0);
}
}

namespace {

// Makes the context on the first gesture (a touch, a click, a key: what browsers accept), with a
// script node that pulls the mix. A context whose rate is not the one asked for gets the mix
// resampled linearly. The page's visibility suspends and resumes it.
EM_JS(int, QbWebAudioInstall, (int rate, int block), {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    var audio = { context: null };
    Module['qbAudio'] = audio;
    function running() {
        _QbWebAudioRunning(audio.context && audio.context.state === 'running' ? 1 : 0);
    }
    function start() {
        if (audio.context) {
            if (audio.context.state !== 'running' && !document.hidden) audio.context.resume().then(running, running);
            return;
        }
        try {
            audio.context = new Context({ sampleRate: rate });
        } catch (e) {
            audio.context = new Context();
        }
        var ctx = audio.context;
        var node = ctx.createScriptProcessor(block, 0, 2);
        var step = rate / ctx.sampleRate;
        // Resampling: where the next output sample falls between mix frames, and the last mix
        // frame of the previous block (the left neighbour of the first position).
        var carry = 0, lastLeft = 0, lastRight = 0;
        node.onaudioprocess = function(event) {
            var left = event.outputBuffer.getChannelData(0);
            var right = event.outputBuffer.getChannelData(1);
            var n = left.length;
            if (step === 1) {
                var at = _QbWebAudioPull(n);
                if (!at) { left.fill(0); right.fill(0); return; }
                var mix = HEAPF32.subarray(at >> 2, (at >> 2) + n * 2);
                for (var i = 0; i < n; ++i) { left[i] = mix[2 * i]; right[i] = mix[2 * i + 1]; }
                return;
            }
            // Output sample i sits at carry + i * step mix frames past the last frame already taken
            // (position 0 is that frame, 1 the first one taken now).
            var end = carry + n * step;
            var count = Math.min(Math.floor(end), block * 8);
            var at = _QbWebAudioPull(count);
            if (!at) { left.fill(0); right.fill(0); return; }
            var mix = HEAPF32.subarray(at >> 2, (at >> 2) + count * 2);
            for (var i = 0; i < n; ++i) {
                var p = carry + i * step, k = Math.floor(p), f = p - k;
                var l0 = k === 0 ? lastLeft : mix[2 * (k - 1)], r0 = k === 0 ? lastRight : mix[2 * (k - 1) + 1];
                var k1 = Math.min(k, count - 1);
                var l1 = count > 0 ? mix[2 * k1] : l0, r1 = count > 0 ? mix[2 * k1 + 1] : r0;
                left[i] = l0 * (1 - f) + l1 * f;
                right[i] = r0 * (1 - f) + r1 * f;
            }
            if (count > 0) { lastLeft = mix[2 * (count - 1)]; lastRight = mix[2 * (count - 1) + 1]; }
            carry = end - count;
        };
        node.connect(ctx.destination);
        ctx.onstatechange = running;
        if (ctx.state !== 'running') ctx.resume().then(running, running);
        running();
    }
    ['touchstart', 'touchend', 'mousedown', 'keydown'].forEach(function(type) {
        window.addEventListener(type, start, { capture: true, passive: true });
    });
    document.addEventListener('visibilitychange', function() {
        if (!audio.context) return;
        if (document.hidden) audio.context.suspend().then(running, running);
        else audio.context.resume().then(running, running);
    });
    return 1;
});

} // namespace

namespace Engine {

std::unique_ptr<AudioOutput> OpenWebAudioOutput() {
    if (!QbWebAudioInstall(WebAudioSampleRate, BlockFrames)) {
        Log::Warning("[WebAudioOutput] The browser has no Web Audio: the game goes on without sound");
        return std::make_unique<NullAudioOutput>();
    }
    Log::Info("[WebAudioOutput] Sound starts with the first touch, at " + std::to_string(WebAudioSampleRate) + " Hz");
    return std::make_unique<WebAudioOutput>();
}

} // namespace Engine
