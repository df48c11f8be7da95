// Small synthesis toolkit for the sound effects and music: oscillators, envelopes, filters and a
// sample buffer that can wrap around, so music loops join without a seam.
#pragma once

#include <cmath>
#include <vector>

#include "Canvas.h"
#include "Names.h"
#include "Registry.h"

namespace rs::art::synth {

inline constexpr float kRate = float(kSampleRate);
inline constexpr float kTau = 6.2831853f;

inline float MidiHz(float note) { return 440.f * std::pow(2.f, (note - 69) / 12.f); }

inline float Tri(float ph) {  // phase in turns
    ph -= std::floor(ph);
    return ph < 0.5f ? 4 * ph - 1 : 3 - 4 * ph;
}
inline float Pulse(float ph, float duty) {
    ph -= std::floor(ph);
    return ph < duty ? 1.f : -1.f;
}
// A soft square: a few odd harmonics only, so it does not buzz.
inline float SoftSquare(float ph) {
    float x = ph * kTau;
    return (std::sin(x) + std::sin(3 * x) / 3 + std::sin(5 * x) / 5 * 0.6f) * 0.9f;
}

inline float Adsr(float t, float a, float d, float s, float len, float r) {
    if (t < 0) return 0;
    if (t < a) return t / a;
    if (t < a + d) return 1 - (1 - s) * (t - a) / d;
    if (t < len) return s;
    float k = 1 - (t - len) / r;
    return k > 0 ? s * k : 0;
}
inline float Decay(float t, float tau) { return t < 0 ? 0 : std::exp(-t / tau); }

// Wrapping buffer of a fixed length.
struct Track {
    std::vector<float> s;
    bool wrap = false;
    explicit Track(float seconds, bool loop = false) : s(size_t(std::lround(seconds * kRate)), 0.f), wrap(loop) {}
    size_t N() const { return s.size(); }
    void Add(long i, float v) {
        long n = long(s.size());
        if (wrap) i = ((i % n) + n) % n;
        else if (i < 0 || i >= n) return;
        s[size_t(i)] += v;
    }
    // Renders f(t) for t in [0, dur) seconds at start seconds.
    template <class F>
    void Render(float start, float dur, F f) {
        long i0 = long(start * kRate), n = long(dur * kRate);
        for (long i = 0; i < n; ++i) Add(i0 + i, f(float(i) / kRate));
    }
    // One-pole low-pass; on a loop it runs round twice so the joint is continuous.
    void LowPass(float hz) {
        float a = 1 - std::exp(-kTau * hz / kRate), y = 0;
        int passes = wrap ? 2 : 1;
        std::vector<float> out(s.size());
        for (int p = 0; p < passes; ++p)
            for (size_t i = 0; i < s.size(); ++i) out[i] = y += a * (s[i] - y);
        s = out;
    }
    void HighPass(float hz) {
        std::vector<float> lp = s;
        Track t(0);
        t.s = lp;
        t.wrap = wrap;
        t.LowPass(hz);
        for (size_t i = 0; i < s.size(); ++i) s[i] -= t.s[i];
    }
    void Echo(float delaySec, float feedback, float mix) {
        size_t d = size_t(delaySec * kRate);
        if (d == 0 || d >= s.size()) return;
        std::vector<float> y = s;
        int passes = wrap ? 3 : 1;
        for (int p = 0; p < passes; ++p)
            for (size_t i = 0; i < s.size(); ++i) {
                float prev = i >= d ? y[i - d] : (wrap ? y[i + s.size() - d] : 0.f);
                y[i] = s[i] + feedback * prev;
            }
        for (size_t i = 0; i < s.size(); ++i) s[i] = s[i] * (1 - mix) + y[i] * mix;
    }
    void Normalise(float peak) {
        float m = 1e-6f;
        for (float v : s) m = std::max(m, std::fabs(v));
        for (float& v : s) v = std::tanh(v / m * peak * 1.1f) / std::tanh(1.1f);
    }
    // Short fades so a one-shot never starts or ends with a click.
    void Fades(float inSec, float outSec) {
        size_t a = size_t(inSec * kRate), b = size_t(outSec * kRate);
        for (size_t i = 0; i < a && i < s.size(); ++i) s[i] *= float(i) / a;
        for (size_t i = 0; i < b && i < s.size(); ++i) s[s.size() - 1 - i] *= float(i) / b;
    }
    Audio ToAudio() const { return Audio{kSampleRate, s}; }
};

// White noise from a seeded source.
struct Noise {
    Rng rng;
    explicit Noise(uint64_t seed) : rng(seed) {}
    float operator()() { return rng.Uniform() * 2 - 1; }
};

// State-variable band-pass, for swept noise.
struct BandPass {
    float low = 0, band = 0;
    float operator()(float x, float hz, float q) {
        float f = 2 * std::sin(3.14159265f * std::min(hz, kRate * 0.22f) / kRate);
        low += f * band;
        float high = x - low - q * band;
        band += f * high;
        return band;
    }
};

// FM bell: a carrier with a decaying modulator at a non-integer ratio.
inline float Bell(float t, float hz, float tau, float ratio = 3.5f, float index = 2.5f) {
    float env = Decay(t, tau);
    float mod = std::sin(kTau * hz * ratio * t) * index * Decay(t, tau * 0.4f);
    return std::sin(kTau * hz * t + mod) * env * std::min(1.f, t * 400);
}

}  // namespace rs::art::synth
