// Sound recipes. Everything is mono float at 44.1 kHz, normalised and turned into 16-bit at the end.
// Loops (engine, music, helicopter) only use frequencies that repeat a whole number of times per loop
// and write note tails around the end of the buffer, so they play seamlessly.
#include "engine/audio/synth.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <system_error>

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "engine/core/jobs.h"
#include "engine/core/math.h"
#include "engine/io/assets.h"

namespace sky {

namespace {

constexpr int kRate = 44100;
constexpr float kTwoPi = 6.28318530717958647692f;
using Buf = std::vector<float>;

struct Rng {
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed ? seed : 1) {}
    float uni() {  // [0, 1)
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return float(s >> 8) * (1.0f / 16777216.0f);
    }
    float bi() { return uni() * 2.0f - 1.0f; }  // [-1, 1)
    float range(float a, float b) { return a + (b - a) * uni(); }
};

// RBJ cookbook biquad; coefficients may be changed per sample for sweeps.
struct Biquad {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
    void set(float b0n, float b1n, float b2n, float a0, float a1n, float a2n) {
        b0 = b0n / a0; b1 = b1n / a0; b2 = b2n / a0; a1 = a1n / a0; a2 = a2n / a0;
    }
    void lowpass(float f, float q = 0.707f) {
        float w = kTwoPi * std::min(f, kRate * 0.45f) / kRate, c = std::cos(w), al = std::sin(w) / (2 * q);
        set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + al, -2 * c, 1 - al);
    }
    void highpass(float f, float q = 0.707f) {
        float w = kTwoPi * std::min(f, kRate * 0.45f) / kRate, c = std::cos(w), al = std::sin(w) / (2 * q);
        set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + al, -2 * c, 1 - al);
    }
    void bandpass(float f, float q) {  // 0 dB peak gain
        float w = kTwoPi * std::min(f, kRate * 0.45f) / kRate, c = std::cos(w), al = std::sin(w) / (2 * q);
        set(al, 0, -al, 1 + al, -2 * c, 1 - al);
    }
    float run(float x) {  // transposed direct form II
        float y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

Buf make(float seconds) { return Buf(size_t(seconds * kRate), 0.0f); }
float timeAt(size_t i) { return float(i) / kRate; }
float midi(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

// Adds `src` into `dst` at sample `at`; with wrap the part past the end goes around to the start.
void mixInto(Buf& dst, const Buf& src, long at, float gain, bool wrap) {
    long n = long(dst.size());
    for (size_t i = 0; i < src.size(); ++i) {
        long j = at + long(i);
        if (wrap) j = ((j % n) + n) % n;
        else if (j < 0 || j >= n) continue;
        dst[size_t(j)] += src[i] * gain;
    }
}

// A tone with partials (ratio, amplitude), attack and exponential decay.
Buf tone(float freq, float seconds, std::initializer_list<std::pair<float, float>> partials, float attack,
         float decay, float partialDecayBoost = 0.0f) {
    Buf b = make(seconds);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = timeAt(i);
        float a = std::min(1.0f, t / std::max(1e-4f, attack));
        float s = 0;
        int k = 0;
        for (auto [ratio, amp] : partials) {
            // Higher partials fade faster, as in struck and plucked things.
            float d = decay / (1.0f + partialDecayBoost * float(k++));
            s += amp * std::exp(-t / d) * std::sin(kTwoPi * freq * ratio * t);
        }
        b[i] = s * a;
    }
    return b;
}

// White noise, optionally filtered circularly (two passes) so the buffer loops without a seam.
Buf noise(size_t n, Rng& rng) {
    Buf b(n);
    for (auto& x : b) x = rng.bi();
    return b;
}
void filterCircular(Buf& b, Biquad f) {
    for (float x : b) f.run(x);  // warm the state up on one lap
    for (auto& x : b) x = f.run(x);
}

// polyBLEP sawtooth: a bright, cheap oscillator without harsh aliasing.
float polyBlep(float t, float dt) {
    if (t < dt) { t /= dt; return t + t - t * t - 1; }
    if (t > 1 - dt) { t = (t - 1) / dt; return t * t + t + t + 1; }
    return 0;
}

AudioClipRef finish(const std::string& name, Buf b, float peak, bool isLoop) {
    if (!isLoop) {
        // Short fades at both ends: no clicks when a sound starts or is cut.
        size_t fin = std::min<size_t>(b.size() / 4, kRate / 1000);
        size_t fout = std::min<size_t>(b.size() / 4, kRate / 100);
        for (size_t i = 0; i < fin; ++i) b[i] *= float(i) / float(fin);
        for (size_t i = 0; i < fout; ++i) b[b.size() - 1 - i] *= float(i) / float(fout);
    }
    float m = 1e-9f;
    for (float x : b) m = std::max(m, std::fabs(x));
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = kRate;
    clip->samples.resize(b.size());
    for (size_t i = 0; i < b.size(); ++i) {
        float v = std::tanh(1.2f * b[i] / m) / std::tanh(1.2f) * peak;  // gentle saturation, then the peak
        clip->samples[i] = int16_t(std::lround(clamp(v, -1.0f, 1.0f) * 32767.0f));
    }
    return clip;
}

// Recipes ---------------------------------------------------------------------------------------------

// One second at 50 Hz firing with a lumpy 25 Hz rumble; the car controller bends its pitch with RPM.
AudioClipRef engineHum() {
    Rng rng(11);
    Buf b = make(1.0f);
    float phases[12];
    for (auto& p : phases) p = rng.uni() * kTwoPi;
    Buf rumble = noise(b.size(), rng);
    Biquad lp;
    lp.lowpass(380.0f, 0.8f);
    filterCircular(rumble, lp);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = timeAt(i);
        float s = 0;
        for (int k = 1; k <= 12; ++k) s += std::sin(kTwoPi * 50.0f * float(k) * t + phases[k - 1]) / std::pow(float(k), 1.1f);
        float lump = 1.0f + 0.35f * std::sin(kTwoPi * 25.0f * t);
        float pulse = std::pow(0.5f + 0.5f * std::cos(kTwoPi * 50.0f * t), 4.0f);
        b[i] = std::tanh(1.2f * (s * lump * 0.3f + rumble[i] * (0.5f + 1.5f * pulse)));
    }
    // Take the fizz off the top so the hum stays warm when the car controller raises its pitch.
    Biquad top;
    top.lowpass(1800.0f, 0.7f);
    filterCircular(b, top);
    return finish("engine", std::move(b), 0.7f, true);
}

// Two bright square-ish notes, the second ringing on: the classic pick-up.
AudioClipRef coinChime() {
    Buf b = make(0.55f);
    mixInto(b, tone(midi(83), 0.12f, {{1, 1}, {3, 0.3f}, {5, 0.12f}}, 0.002f, 0.05f), 0, 0.8f, false);
    mixInto(b, tone(midi(88), 0.48f, {{1, 1}, {3, 0.28f}, {5, 0.1f}, {2, 0.15f}}, 0.002f, 0.16f, 0.6f),
            long(0.075f * kRate), 1.0f, false);
    return finish("coin", std::move(b), 0.8f, false);
}

// A rising bell arpeggio, C E G C.
AudioClipRef checkpointChime() {
    Buf b = make(1.1f);
    const float notes[] = {72, 76, 79, 84};
    for (int k = 0; k < 4; ++k) {
        float d = k == 3 ? 0.45f : 0.22f;
        mixInto(b, tone(midi(notes[k]), k == 3 ? 0.85f : 0.5f, {{1, 1}, {2, 0.45f}, {3, 0.18f}, {4.2f, 0.1f}, {5.4f, 0.05f}},
                        0.003f, d, 0.8f),
                long(k * 0.085f * kRate), k == 3 ? 1.0f : 0.8f, false);
    }
    return finish("checkpoint", std::move(b), 0.8f, false);
}

// A crowd cheering "yaaay": many voices through "ah" formants, rising in pitch, over crowd noise.
AudioClipRef cheers() {
    Rng rng(23);
    const float len = 2.2f;
    Buf b = make(len);
    for (int v = 0; v < 16; ++v) {
        float f0 = rng.range(190.0f, 430.0f);
        float onset = rng.range(0.0f, 0.25f);
        float end = rng.range(1.25f, 1.8f);
        float vibRate = rng.range(4.5f, 7.0f), vibPhase = rng.uni() * kTwoPi;
        float rise = rng.range(0.15f, 0.35f);
        Biquad f1, f2, f3;
        f1.bandpass(rng.range(700, 850), 4.0f);
        f2.bandpass(rng.range(1100, 1300), 5.0f);
        f3.bandpass(rng.range(2500, 2800), 6.0f);
        float phase = 0;
        for (size_t i = size_t(onset * kRate); i < b.size(); ++i) {
            float t = timeAt(i) - onset;
            float freq = f0 * (1.0f + rise * (1.0f - std::exp(-t / 0.18f))) *
                         (1.0f + 0.02f * std::sin(kTwoPi * vibRate * t + vibPhase));
            float dt = freq / kRate;
            phase += dt;
            if (phase >= 1) phase -= 1;
            float saw = 2 * phase - 1 - polyBlep(phase, dt);
            float env = std::min(1.0f, t / 0.08f) * (t + onset < end ? 1.0f : std::exp(-(t + onset - end) / 0.18f));
            float s = f1.run(saw) * 1.0f + f2.run(saw) * 0.7f + f3.run(saw) * 0.25f;
            b[i] += s * env * 0.5f;
        }
    }
    Buf crowd = noise(b.size(), rng);
    Biquad bp;
    bp.bandpass(1100.0f, 0.6f);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = timeAt(i);
        float env = std::min(1.0f, t / 0.1f) * (t < 1.5f ? 1.0f : std::exp(-(t - 1.5f) / 0.25f));
        b[i] += bp.run(crowd[i]) * 0.35f * env;
    }
    return finish("yay", std::move(b), 0.8f, false);
}

// A crowd clapping: many short band-passed noise bursts, each with a couple of fast reflections.
AudioClipRef clapping() {
    Rng rng(37);
    const float len = 2.6f;
    Buf b = make(len);
    for (float t = 0.0f; t < 2.2f;) {
        float rate = t < 1.6f ? 28.0f : 28.0f * std::exp(-(t - 1.6f) / 0.3f);  // thins out at the end
        Buf clap = make(0.06f);
        Biquad bp;
        bp.bandpass(rng.range(900.0f, 2100.0f), rng.range(1.2f, 2.2f));
        float tau = rng.range(0.006f, 0.013f);
        for (size_t i = 0; i < clap.size(); ++i) {
            float ct = timeAt(i);
            float env = std::exp(-ct / tau) + 0.5f * std::exp(-std::max(0.0f, ct - 0.004f) / tau) * (ct > 0.004f) +
                        0.3f * std::exp(-std::max(0.0f, ct - 0.009f) / tau) * (ct > 0.009f);
            clap[i] = bp.run(rng.bi()) * env;
        }
        mixInto(b, clap, long(t * kRate), rng.range(0.5f, 1.0f), false);
        t += -std::log(std::max(1e-4f, rng.uni())) / std::max(1.0f, rate);
    }
    return finish("clapping", std::move(b), 0.8f, false);
}

// A short, soft interface tick.
AudioClipRef click() {
    Rng rng(41);
    Buf b = make(0.045f);
    Biquad hp;
    hp.highpass(3000.0f);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = timeAt(i);
        b[i] = std::sin(kTwoPi * 1750.0f * t) * std::exp(-t / 0.006f) + hp.run(rng.bi()) * 0.4f * std::exp(-t / 0.0025f);
    }
    return finish("click", std::move(b), 0.6f, false);
}

// A rushing whoosh: band-passed noise sweeping up, a low rumble and a faint rising whistle.
AudioClipRef nitro() {
    Rng rng(53);
    const float len = 1.4f;
    Buf b = make(len);
    Biquad bp, lp;
    lp.lowpass(160.0f);
    float whistle = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = timeAt(i);
        float sweep = t < 0.4f ? 300.0f * std::pow(2500.0f / 300.0f, t / 0.4f) : 2500.0f - 1300.0f * std::min(1.0f, (t - 0.4f) / 0.9f);
        bp.bandpass(sweep, 1.3f);
        float env = std::min(1.0f, t / 0.06f) * (t < 0.55f ? 1.0f : std::exp(-(t - 0.55f) / 0.3f));
        float n = rng.bi();
        whistle += kTwoPi * (800.0f + 900.0f * std::min(1.0f, t / 0.6f)) / kRate;
        b[i] = env * (bp.run(n) * 1.0f + lp.run(n) * 0.9f + 0.06f * std::sin(whistle));
    }
    return finish("nitro", std::move(b), 0.85f, false);
}

// A body hitting water: a falling noisy impact and a scatter of bubble chirps.
AudioClipRef splash() {
    Rng rng(67);
    const float len = 1.3f;
    Buf b = make(len);
    Biquad lp, lp2;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = timeAt(i);
        lp.lowpass(500.0f + 5500.0f * std::exp(-t / 0.12f), 0.9f);
        lp2.lowpass(220.0f);
        float n = rng.bi();
        float env = std::min(1.0f, t / 0.004f) * std::exp(-t / 0.28f);
        b[i] = lp.run(n) * env + lp2.run(n) * 1.5f * std::exp(-t / 0.12f);
    }
    for (int k = 0; k < 28; ++k) {
        float at = rng.range(0.04f, 0.95f);
        float f = rng.range(500.0f, 1700.0f);
        float amp = rng.range(0.08f, 0.25f) * std::exp(-at / 0.6f);
        Buf bub = make(0.05f);
        float ph = 0;
        for (size_t i = 0; i < bub.size(); ++i) {
            float t = timeAt(i);
            ph += kTwoPi * f * (1.0f + 0.6f * t / 0.05f) / kRate;  // bubbles rise in pitch as they pop
            bub[i] = std::sin(ph) * std::exp(-t / 0.014f);
        }
        mixInto(b, bub, long(at * kRate), amp, false);
    }
    return finish("splash", std::move(b), 0.85f, false);
}

// Eight seconds at 120 beats a minute: C G Am F with a pad, plucked arpeggio, bass, soft kick and hats.
AudioClipRef music() {
    Rng rng(71);
    Buf b = make(8.0f);
    const float beat = 0.5f;
    const int chords[4][3] = {{60, 64, 67}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60}};
    const int arp[8] = {0, 1, 2, 1, 0, 2, 1, 2};
    for (int bar = 0; bar < 4; ++bar) {
        float t0 = bar * 4 * beat;
        for (int n = 0; n < 3; ++n) {
            // Pad: soft sines with a slow swell; the tail wraps into the next bar (and round the loop).
            Buf pad = make(2.6f);
            float f = midi(float(chords[bar][n]));
            for (size_t i = 0; i < pad.size(); ++i) {
                float t = timeAt(i);
                float env = std::min(1.0f, t / 0.35f) * (t < 2.0f ? 1.0f : std::exp(-(t - 2.0f) / 0.2f));
                pad[i] = env * (std::sin(kTwoPi * f * t) + 0.25f * std::sin(kTwoPi * 2 * f * t) +
                                0.1f * std::sin(kTwoPi * 3.01f * f * t));
            }
            mixInto(b, pad, long(t0 * kRate), 0.12f, true);
        }
        for (int e = 0; e < 8; ++e) {
            int note = chords[bar][arp[e]] + 12 + (e == 7 ? 12 : 0);
            Buf pl = tone(midi(float(note)), 0.6f, {{1, 1}, {2, 0.5f}, {3, 0.25f}, {4, 0.12f}}, 0.003f, 0.2f, 0.9f);
            mixInto(b, pl, long((t0 + e * beat / 2) * kRate), e % 2 ? 0.16f : 0.22f, true);
        }
        for (int q = 0; q < 2; ++q) {
            Buf bass = tone(midi(float(chords[bar][0] - 24)), 0.9f, {{1, 1}, {2, 0.35f}, {3, 0.1f}}, 0.01f, 0.35f, 0.5f);
            mixInto(b, bass, long((t0 + q * 2 * beat) * kRate), 0.26f, true);
        }
        for (int k = 0; k < 4; ++k) {
            Buf kick = make(0.25f);
            float ph = 0;
            for (size_t i = 0; i < kick.size(); ++i) {
                float t = timeAt(i);
                ph += kTwoPi * (45.0f + 70.0f * std::exp(-t / 0.03f)) / kRate;
                kick[i] = std::sin(ph) * std::exp(-t / 0.09f);
            }
            mixInto(b, kick, long((t0 + k * beat) * kRate), 0.2f, true);
            Buf hat = make(0.06f);
            Biquad hp;
            hp.highpass(7000.0f);
            for (size_t i = 0; i < hat.size(); ++i) hat[i] = hp.run(rng.bi()) * std::exp(-timeAt(i) / 0.015f);
            mixInto(b, hat, long((t0 + k * beat + beat / 2) * kRate), 0.08f, true);
        }
    }
    return finish("music", std::move(b), 0.6f, true);
}

// A hovering helicopter: twelve rotor thumps a second, rotor wash and a thin turbine whine.
AudioClipRef helicopter() {
    Rng rng(83);
    Buf b = make(1.0f);
    Buf wash = noise(b.size(), rng);
    Biquad lp;
    lp.lowpass(700.0f, 0.7f);
    filterCircular(wash, lp);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = timeAt(i);
        b[i] = wash[i] * 0.25f + 0.03f * std::sin(kTwoPi * 1500.0f * t) + 0.015f * std::sin(kTwoPi * 3000.0f * t);
    }
    for (int k = 0; k < 12; ++k) {
        Buf thump = make(0.12f);
        Biquad tl;
        tl.lowpass(320.0f, 1.0f);
        for (size_t i = 0; i < thump.size(); ++i) {
            float t = timeAt(i);
            thump[i] = (tl.run(rng.bi()) * 2.5f * std::exp(-t / 0.028f) + std::sin(kTwoPi * 72.0f * t) * std::exp(-t / 0.04f));
        }
        mixInto(b, thump, long(k * kRate / 12), 1.0f, true);
    }
    return finish("helicopter", std::move(b), 0.7f, true);
}

// Shop: a bright two-note "ka-ching" and a low buzzy refusal.
AudioClipRef buy() {
    Buf b = make(0.45f);
    mixInto(b, tone(midi(91), 0.2f, {{1, 1}, {2, 0.4f}, {3, 0.2f}}, 0.002f, 0.06f), 0, 0.8f, false);
    mixInto(b, tone(midi(96), 0.38f, {{1, 1}, {2, 0.4f}, {3, 0.2f}, {4.1f, 0.1f}}, 0.002f, 0.14f, 0.7f),
            long(0.06f * kRate), 1.0f, false);
    return finish("buy", std::move(b), 0.75f, false);
}

AudioClipRef error() {
    Buf b = make(0.42f);
    Biquad lp;
    lp.lowpass(1800.0f);
    Buf a = tone(220.0f, 0.17f, {{1, 1}, {3, 0.33f}, {5, 0.2f}, {7, 0.14f}}, 0.004f, 0.5f);
    Buf c = tone(165.0f, 0.22f, {{1, 1}, {3, 0.33f}, {5, 0.2f}, {7, 0.14f}}, 0.004f, 0.5f);
    for (size_t i = 0; i < a.size(); ++i) a[i] *= std::min(1.0f, (float(a.size() - i)) / (0.01f * kRate));
    mixInto(b, a, 0, 1.0f, false);
    mixInto(b, c, long(0.19f * kRate), 1.0f, false);
    for (auto& x : b) x = lp.run(x);
    return finish("error", std::move(b), 0.6f, false);
}

struct Recipe {
    AudioClipRef (*make)();
    float seconds;  // the length of the buffer the recipe makes (known before it runs)
};

const std::map<std::string, Recipe>& recipes() {
    static const std::map<std::string, Recipe> r = {
        {"engine", {engineHum, 1.0f}},  {"coin", {coinChime, 0.55f}},   {"checkpoint", {checkpointChime, 1.1f}},
        {"yay", {cheers, 2.2f}},        {"clapping", {clapping, 2.6f}}, {"click", {click, 0.045f}},
        {"nitro", {nitro, 1.4f}},       {"splash", {splash, 1.3f}},     {"music", {music, 8.0f}},
        {"helicopter", {helicopter, 1.0f}}, {"buy", {buy, 0.45f}},      {"error", {error, 0.42f}},
    };
    return r;
}

// The worker that makes every clip ahead runs at a lower priority: the first frames (the window, the GL
// driver, the interface's fonts) get the cores first, and it makes the clips with what they leave. On
// Linux the priority of one thread is set through its thread id.
void lowerThisThreadsPriority() {
#if defined(__linux__)
    setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 10);
#endif
}

// One worker making every clip in turn; stopped between clips when the process ends.
struct Prewarm {
    std::atomic<bool> stop{false};
    std::future<void> worker;
    ~Prewarm() {
        stop = true;
        if (worker.valid()) worker.wait();
    }
};

}  // namespace

const std::vector<std::string>& synthesisedNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (auto& [k, v] : recipes()) n.push_back(k);
        return n;
    }();
    return names;
}

AudioClipRef synthesise(const std::string& name) {
    static std::map<std::string, AudioClipRef> made;
    if (auto it = made.find(name); it != made.end()) return it->second;
    auto r = recipes().find(name);
    if (r == recipes().end()) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = kRate;
    clip->frames = size_t(r->second.seconds * kRate);
    clip->job = std::make_shared<ClipJob>([make = r->second.make] { return std::move(make()->samples); });
    return made[name] = clip;
}

void prepareSynthesisedClips() {
    static Prewarm prewarm;
    if (prewarm.worker.valid()) return;
    std::vector<AudioClipRef> order{synthesise("music"), synthesise("click")};
    for (auto& n : synthesisedNames())
        if (n != "music" && n != "click") order.push_back(synthesise(n));
    try {
        prewarm.worker = startJob([order = std::move(order)] {
            lowerThisThreadsPriority();
            for (auto& c : order) {
                if (prewarm.stop) return;
                c->pcm();
            }
        });
    } catch (const std::system_error&) {
        // No thread to be had: each clip is made when first played instead.
    }
}

void putSynthesisedClips(AssetRegistry& assets) {
    for (auto& n : synthesisedNames()) assets.put<AudioClip>("sounds/" + n, synthesise(n));
    assets.registerLoader<AudioClip>([](const std::string& name, std::string& error) -> AudioClipRef {
        const std::string prefix = "sounds/";
        if (name.rfind(prefix, 0) == 0)
            if (auto c = synthesise(name.substr(prefix.size()))) return c;
        error = "no sound named '" + name + "'; the game's sounds are sounds/<name> with name one of";
        for (auto& n : synthesisedNames()) error += " " + n;
        return nullptr;
    });
}

}  // namespace sky
