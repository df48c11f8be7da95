// Looping music: soft chiptune over warm pads, with bubbles, in a loop whose end joins its start
// (every note, echo and filter wraps round the loop).
#include "Synth.h"

namespace rs::art {

using namespace synth;

namespace {

struct Song {
    float bpm;
    int bars;
    std::vector<std::vector<int>> chords;  // one chord per bar (MIDI notes), repeated
    std::vector<int> scale;                // melody notes to choose from
    uint64_t seed;
    float swing;
    bool drums;
    float brightness;  // low-pass cut-off of the whole mix
};

Song SongFor(const std::string& name) {
    if (name == "Menu")  // calm, C major: Cmaj7 Am7 Fmaj7 G6
        return {90, 12, {{48, 55, 59, 64}, {45, 52, 55, 60}, {41, 48, 52, 57}, {43, 50, 55, 59}},
                {72, 74, 76, 79, 81, 84, 86, 88}, 11, 0.0f, false, 3800};
    if (name == "Game")  // lively, D dorian: Dm9 G7 Bbmaj7 C
        return {105, 16, {{50, 57, 60, 64}, {43, 53, 59, 62}, {46, 53, 57, 62}, {48, 55, 60, 64}},
                {74, 76, 77, 79, 81, 84, 86}, 22, 0.06f, true, 5000};
    // Game2: E minor pentatonic, gently driving: Em7 Cmaj7 G D
    return {98, 12, {{40, 52, 55, 62}, {36, 52, 55, 59}, {43, 50, 55, 59}, {38, 50, 54, 57}},
            {76, 79, 81, 83, 86, 88}, 33, 0.04f, true, 4400};
}

int Nearest(const std::vector<int>& scale, int note) {
    int best = scale[0];
    for (int s : scale)
        if (std::abs(s - note) < std::abs(best - note)) best = s;
    return best;
}

Audio Render(const std::string& name) {
    Song sg = SongFor(name);
    const float beat = 60.f / sg.bpm;
    const float bar = beat * 4;
    const float total = bar * sg.bars;
    Track mix(total, true), echo(total, true), pad(total, true);
    Rng rng(sg.seed);
    Noise noise(sg.seed + 1);

    auto chordAt = [&](int b) -> const std::vector<int>& { return sg.chords[size_t(b) % sg.chords.size()]; };

    // Pads: each chord held for its bar, slowly swelling; rendered past the bar end, wrapping.
    for (int b = 0; b < sg.bars; ++b) {
        for (int n : chordAt(b)) {
            float hz = MidiHz(float(n + 12));
            float det = 1.004f;
            float ph1 = rng.Uniform(), ph2 = rng.Uniform();
            pad.Render(b * bar, bar + 1.2f, [&, hz, det](float t) {
                float env = Adsr(t, 0.6f, 0.4f, 0.8f, bar, 1.2f);
                ph1 += hz / kRate;
                ph2 += hz * det / kRate;
                return (Tri(ph1) + Tri(ph2)) * 0.5f * env * 0.06f;
            });
        }
    }
    pad.LowPass(1400);

    // Bass: root on beats 1 and 3, a passing fifth on the last eighth.
    for (int b = 0; b < sg.bars; ++b) {
        int root = chordAt(b)[0];
        while (root > 47) root -= 12;
        for (int k = 0; k < 3; ++k) {
            float at = b * bar + (k == 0 ? 0 : (k == 1 ? 2 * beat : 3.5f * beat));
            int note = k == 2 ? root + 7 : root;
            float hz = MidiHz(float(note));
            float len = k == 2 ? beat * 0.45f : beat * 1.6f;
            mix.Render(at, len + 0.15f, [&, hz, len](float t) {
                return (Tri(hz * t) * 0.8f + std::sin(kTau * hz * t) * 0.5f) * Adsr(t, 0.01f, 0.15f, 0.6f, len, 0.12f) * 0.22f;
            });
        }
    }

    // Arpeggio: chord tones rising in eighths, soft square, into the echo.
    for (int b = 0; b < sg.bars; ++b) {
        const auto& ch = chordAt(b);
        for (int k = 0; k < 8; ++k) {
            int note = ch[size_t((k % 4) + 0) % ch.size()] + 24 + (k >= 4 ? 12 : 0);
            if (k % 4 == 3) note -= 12;
            float swing = (k % 2) ? sg.swing * beat : 0;
            float at = b * bar + k * beat * 0.5f + swing;
            float hz = MidiHz(float(note));
            echo.Render(at, beat * 0.5f, [&, hz](float t) { return SoftSquare(hz * t) * Decay(t, 0.09f) * std::min(1.f, t * 600) * 0.06f; });
        }
    }

    // Melody: a phrase of four bars, answered and varied: A A' B A.
    std::vector<std::pair<float, int>> phrase;  // (beat offset in the phrase, note)
    {
        int note = sg.scale[sg.scale.size() / 2];
        float pos = 0;
        while (pos < 16) {
            float len = (rng.Uniform() < 0.6f) ? 1 : (rng.Uniform() < 0.5f ? 0.5f : 2);
            if (pos + len > 16) len = 16 - pos;
            int step = int(std::lround(rng.Range(-2.4f, 2.4f)));
            int idx = 0;
            for (size_t i = 0; i < sg.scale.size(); ++i)
                if (sg.scale[i] == note) idx = int(i);
            idx = std::clamp(idx + step, 0, int(sg.scale.size()) - 1);
            note = sg.scale[size_t(idx)];
            if (rng.Uniform() > 0.18f || pos == 0) phrase.push_back({pos, note});
            pos += len;
        }
    }
    int phrases = sg.bars / 4;
    for (int p = 0; p < phrases; ++p) {
        for (size_t i = 0; i < phrase.size(); ++i) {
            auto [pos, note] = phrase[i];
            float next = i + 1 < phrase.size() ? phrase[i + 1].first : 16;
            int n = note;
            if (p % 4 == 1 && pos >= 12) n = Nearest(sg.scale, note + 2);        // answer: ends higher
            if (p % 4 == 2) n = Nearest(sg.scale, note + (int(pos) % 3 == 0 ? 3 : -2));  // contrast
            float at = (p * 16 + pos) * beat;
            float len = std::min(next - pos, 2.f) * beat * 0.92f;
            float hz = MidiHz(float(n));
            float ph = 0;
            mix.Render(at, len + 0.3f, [&, hz, len](float t) {
                float vib = 1 + 0.006f * std::sin(kTau * 5.5f * t) * Smooth(0.1f, 0.4f, t);
                ph += hz * vib / kRate;
                float v = Tri(ph) * 0.6f + Pulse(ph, 0.25f) * 0.12f;
                return v * Adsr(t, 0.015f, 0.12f, 0.55f, len, 0.2f) * 0.11f;
            });
            echo.Render(at, len + 0.3f, [&, hz, len](float t) {
                return std::sin(kTau * hz * 2 * t) * Adsr(t, 0.01f, 0.1f, 0.3f, len, 0.2f) * 0.02f;
            });
        }
    }

    // Soft drums: a round kick, a shaker on eighths, a rim tap on the off-beats.
    if (sg.drums) {
        for (int b = 0; b < sg.bars; ++b)
            for (int k = 0; k < 8; ++k) {
                float at = b * bar + k * beat * 0.5f + ((k % 2) ? sg.swing * beat : 0);
                if (k == 0 || k == 4 || (k == 7 && b % 2 == 1)) {
                    float ph = 0;
                    mix.Render(at, 0.3f, [&](float t) {
                        ph += (55 + 90 * std::exp(-t / 0.03f)) / kRate;
                        return std::sin(kTau * ph) * Decay(t, 0.09f) * 0.3f;
                    });
                }
                BandPass bp;
                float acc = (k % 2) ? 0.025f : 0.015f;
                mix.Render(at, 0.06f, [&](float t) { return bp(noise(), 7000, 0.6f) * Decay(t, 0.02f) * acc; });
                if (k == 2 || k == 6) {
                    BandPass rb;
                    mix.Render(at, 0.08f, [&](float t) { return rb(noise(), 1800, 0.3f) * Decay(t, 0.018f) * 0.06f; });
                }
            }
    }

    // Bubbles drifting up now and then.
    int bubbles = int(total * 0.8f);
    for (int i = 0; i < bubbles; ++i) {
        float at = rng.Range(0, total);
        float hz = rng.Range(500, 1400);
        float ph = 0;
        mix.Render(at, 0.1f, [&, hz](float t) {
            ph += hz * (1 + 3 * t / 0.1f) / kRate;
            return std::sin(kTau * ph) * Decay(t, 0.025f) * std::min(1.f, t * 2000) * 0.035f;
        });
    }

    echo.Echo(beat * 0.75f, 0.38f, 0.55f);
    for (size_t i = 0; i < mix.N(); ++i) mix.s[i] += echo.s[i] + pad.s[i];
    mix.LowPass(sg.brightness);
    mix.HighPass(40);
    mix.Normalise(0.7f);
    return mix.ToAudio();
}

}  // namespace

void AddMusic(Registry& reg) {
    for (const auto& m : MusicNames()) reg.sounds["Music/" + m] = [m] { return Render(m); };
}

}  // namespace rs::art
