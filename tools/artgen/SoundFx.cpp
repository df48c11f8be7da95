// Sound effects: pops, bubbles, bells, whooshes and thuds, each synthesised from a fixed seed.
#include "Synth.h"

namespace rs::art {

using namespace synth;

namespace {

// A water-drop "plink": a sine whose pitch rises quickly, as a bubble does when it bursts.
void Plink(Track& tr, float at, float hz, float vol, float len = 0.12f) {
    // Phase is summed in turns, f / kRate per sample, because the pitch moves: sin(kTau * f * t)
    // would bend it wrongly. It climbs from hz towards 2.2 * hz with a 20 ms time constant, so
    // 1000 Hz heads for 2200 Hz.
    float ph = 0;
    tr.Render(at, len + 0.05f, [&](float t) {
        float f = hz * (1 + 1.2f * (1 - std::exp(-t / 0.02f)));
        ph += f / kRate;
        return std::sin(kTau * ph) * Decay(t, len * 0.35f) * std::min(1.f, t * 1500) * vol;
    });
}

// A soft pop: a short drop in pitch with a breath of noise.
void Pop(Track& tr, float at, float hz, float vol, uint64_t seed) {
    // The pitch starts at 3 * hz and settles to hz within a few 12 ms time constants. The noise is
    // centred on that starting pitch and dies three times faster than the body, so it colours just
    // the attack.
    Noise n(seed);
    float ph = 0;
    BandPass bp;
    tr.Render(at, 0.12f, [&](float t) {
        float f = hz * (1 + 2 * std::exp(-t / 0.012f));
        ph += f / kRate;
        float body = std::sin(kTau * ph) * Decay(t, 0.03f);
        float air = bp(n(), hz * 3, 0.7f) * Decay(t, 0.01f);
        return (body + air * 0.8f) * vol * std::min(1.f, t * 2000);
    });
}

// Band-passed noise whose centre glides from f0 to f1 by equal ratios, so rising and falling
// sweeps sound even; both must be above zero. From 500 to 2500 Hz the midpoint is about 1118 Hz,
// not 1500. The 0.6 power pulls the loudest moment forward to about 31% of len.
void Whoosh(Track& tr, float at, float len, float f0, float f1, float vol, uint64_t seed) {
    Noise n(seed);
    BandPass bp;
    tr.Render(at, len, [&](float t) {
        float u = t / len;
        float hz = f0 * std::pow(f1 / f0, u);
        float env = std::sin(3.14159f * std::pow(u, 0.6f));
        return bp(n(), hz, 0.5f) * env * vol;
    });
}

// A low sine that drops from 2.5 * hz to hz, which gives the hit its punch. The min() ramp takes
// 1.25 ms, so the start does not click.
void Thud(Track& tr, float at, float hz, float vol, float len = 0.35f) {
    float ph = 0;
    tr.Render(at, len, [&](float t) {
        float f = hz * (1 + 1.5f * std::exp(-t / 0.03f));
        ph += f / kRate;
        return std::sin(kTau * ph) * Decay(t, len * 0.3f) * vol * std::min(1.f, t * 800);
    });
}

// The note is a MIDI number and may be fractional. Rendering stops after five time constants,
// where the bell has fallen to about 0.7% of its level; anything past the end of the track is
// dropped.
void BellNote(Track& tr, float at, float note, float vol, float tau = 0.5f, float ratio = 3.5f, float index = 2.f) {
    float hz = MidiHz(note);
    tr.Render(at, tau * 5, [&](float t) { return Bell(t, hz, tau, ratio, index) * vol; });
}

// Sparse bursts of noise: each sample has a 0.4% chance of resetting hold to 1, and hold then
// halves about every 46 samples. The triggers use seed + 1 so that they do not follow the same
// random sequence as the noise they gate.
void Crackle(Track& tr, float at, float len, float vol, uint64_t seed) {
    Noise n(seed);
    Rng r(seed + 1);
    float hold = 0;
    tr.Render(at, len, [&](float t) {
        if (r.Uniform() < 0.004f) hold = 1;
        hold *= 0.985f;
        return n() * hold * vol * (1 - t / len);
    });
}

// The fades come first, so the level is measured on what is left after them; the 20 ms fade-out
// also hides tails cut off by the end of the track. The peak drives a tanh curve and is not the
// exact output level: 0.8 puts the loudest sample at about 0.88.
Audio Finish(Track& tr, float peak = 0.8f) {
    tr.Fades(0.002f, 0.02f);
    tr.Normalise(peak);
    return tr.ToAudio();
}

// Ball hits climb a pentatonic scale, so a run of hits sounds like a rising tune.
Audio BallHit(int n) {
    // Semitones above MIDI note 72, indexed by n - 1, so n must be 1 to 7. For example, n = 4
    // gives 72 + 7 = 79.
    static const int kSteps[7] = {0, 2, 4, 7, 9, 12, 14};
    Track tr(0.25f);
    float hz = MidiHz(72 + kSteps[n - 1]);
    Plink(tr, 0, hz, 1, 0.14f);
    Pop(tr, 0, hz * 0.5f, 0.35f, 700 + n);
    return Finish(tr, 0.75f);
}

// Builds one sound by name on a one-shot track. Layers add up in the buffer, so their volumes
// matter relative to each other and Finish sets the overall level. A new name needs a branch here,
// or it yields an Audio without samples.
Audio Sfx(const std::string& name) {
    if (name == "ShootNormal") {
        Track tr(0.3f);
        Whoosh(tr, 0, 0.25f, 500, 2500, 0.8f, 1);
        Pop(tr, 0, 300, 0.8f, 2);
        return Finish(tr, 0.7f);
    }
    if (name == "ShootLaser") {
        Track tr(0.4f);
        float ph = 0;
        tr.Render(0, 0.35f, [&](float t) {
            // The pitch falls from 2100 Hz towards 300 Hz. The pulse runs on half the phase, which
            // keeps it exactly an octave below the sine throughout the drop.
            float f = 1800 * std::exp(-t / 0.08f) + 300;
            ph += f / kRate;
            return (std::sin(kTau * ph) + 0.3f * Pulse(ph * 0.5f, 0.3f)) * Decay(t, 0.1f);
        });
        Whoosh(tr, 0, 0.3f, 3000, 800, 0.4f, 3);
        return Finish(tr, 0.7f);
    }
    if (name == "UseLaserItem") {
        Track tr(1.0f);
        for (int i = 0; i < 6; ++i) BellNote(tr, i * 0.06f, 76 + i * 3, 0.5f, 0.25f, 2.0f, 1.5f);
        float ph = 0;
        tr.Render(0, 0.6f, [&](float t) {
            float f = 400 + 2400 * t / 0.6f;
            ph += f / kRate;
            return std::sin(kTau * ph) * 0.25f * std::sin(3.14159f * t / 0.6f);
        });
        return Finish(tr);
    }
    if (name == "UseSpinItem") {
        Track tr(1.6f);
        Noise n(4);
        BandPass bp;
        tr.Render(0, 1.5f, [&](float t) {
            // The wobble speeds up: its phase is 3t + 6t², so its rate is 3 + 12t turns a second,
            // from 3 at the start to 21 at 1.5 s. The next line widens its reach too, from a top
            // of 940 Hz to 2740 Hz.
            float wob = 0.5f + 0.5f * std::sin(kTau * (3 + 6 * t) * t);
            float hz = 400 + 1800 * wob * (t / 1.5f + 0.3f);
            return bp(n(), hz, 0.35f) * std::sin(3.14159f * t / 1.5f);
        });
        float ph = 0;
        tr.Render(0, 1.4f, [&](float t) {
            ph += (200 + 500 * t) / kRate;
            return Tri(ph) * 0.15f * std::sin(3.14159f * t / 1.4f);
        });
        return Finish(tr);
    }
    if (name == "IcyBomb") {
        Track tr(1.2f);
        Thud(tr, 0, 90, 0.8f);
        Rng r(5);
        for (int i = 0; i < 14; ++i) BellNote(tr, r.Range(0, 0.25f), r.Range(88, 100), 0.25f, 0.15f, 5.1f, 1.2f);
        Crackle(tr, 0, 0.4f, 0.5f, 6);
        return Finish(tr);
    }
    if (name == "IceBreak") {
        Track tr(0.8f);
        Crackle(tr, 0, 0.15f, 0.9f, 7);
        Rng r(8);
        for (int i = 0; i < 7; ++i) BellNote(tr, 0.02f + r.Range(0, 0.15f), r.Range(86, 98), 0.35f, 0.12f, 4.3f, 1.0f);
        return Finish(tr, 0.7f);
    }
    if (name == "Combo") {
        Track tr(0.6f);
        // Six whole-tone steps from note 67 to 77, 45 ms apart, each doubled by a pop with its own
        // seed so the noise differs from step to step.
        for (int i = 0; i < 6; ++i) {
            Plink(tr, i * 0.045f, MidiHz(67 + i * 2.f), 0.6f, 0.1f);
            Pop(tr, i * 0.045f, 220 + i * 40, 0.3f, 20 + i);
        }
        return Finish(tr);
    }
    if (name == "Compliment1" || name == "Compliment2" || name == "Compliment3") {
        // The final digit picks the tune and its size: level 1 plays 3 notes, level 3 plays 5. The
        // zeros in kTune pad the shorter rows and are not played, because notes stops before them.
        int lvl = name.back() - '0';
        static const int kTune[3][5] = {{72, 76, 79, 0, 0}, {72, 76, 79, 84, 0}, {72, 76, 79, 84, 88}};
        int notes = lvl + 2;
        Track tr(1.4f + 0.1f * lvl);
        for (int i = 0; i < notes; ++i) {
            BellNote(tr, i * 0.09f, kTune[lvl - 1][i], 0.6f, 0.4f, 2.0f, 1.4f);
            BellNote(tr, i * 0.09f, kTune[lvl - 1][i] + 12, 0.15f, 0.25f, 3.0f, 1.0f);
        }
        // Multiplying by 5 modulo 12 scatters the sparkles within an octave instead of running up
        // a scale: offsets 0, 5, 10, 3 for level 1.
        for (int i = 0; i < 2 + lvl * 2; ++i) Plink(tr, 0.05f + i * 0.07f, MidiHz(84 + (i * 5) % 12), 0.2f, 0.08f);
        return Finish(tr);
    }
    if (name == "SplitBall") {
        Track tr(0.45f);
        float ph = 0;
        tr.Render(0, 0.35f, [&](float t) {
            // A 5 Hz wobble that shrinks to nothing by 0.35 s over a slowly rising base; at 0.05 s
            // the pitch is about 529 Hz. The envelope's release also ends at 0.35 s, so the tone
            // is silent when rendering stops.
            float f = 300 + 250 * std::sin(kTau * 5 * t) * (1 - t / 0.35f) + 300 * t;
            ph += f / kRate;
            return std::sin(kTau * ph) * Adsr(t, 0.01f, 0.1f, 0.6f, 0.25f, 0.1f);
        });
        Pop(tr, 0.28f, 500, 0.6f, 30);
        return Finish(tr, 0.7f);
    }
    if (name == "CenterBreak") {
        Track tr(1.8f);
        Thud(tr, 0, 70, 1.0f, 0.6f);
        Whoosh(tr, 0, 0.6f, 2000, 300, 0.6f, 31);
        for (int i = 0; i < 10; ++i) Plink(tr, 0.05f + i * 0.05f, MidiHz(76 + (i * 7) % 19), 0.35f, 0.12f);
        BellNote(tr, 0.1f, 84, 0.4f, 0.6f);
        return Finish(tr);
    }
    if (name == "Win") {
        Track tr(2.6f);
        static const int kTune[] = {72, 76, 79, 84, 79, 84, 88};
        static const float kAt[] = {0, 0.12f, 0.24f, 0.36f, 0.6f, 0.72f, 0.84f};
        // The last note rings longer than the others. The square voice an octave below holds its
        // pitch, so hz * t serves as its phase without a running sum.
        for (int i = 0; i < 7; ++i) {
            BellNote(tr, kAt[i], kTune[i], 0.55f, i == 6 ? 0.9f : 0.35f, 2.0f, 1.6f);
            float hz = MidiHz(kTune[i] - 12);
            tr.Render(kAt[i], 0.5f, [&](float t) { return SoftSquare(hz * t) * Adsr(t, 0.01f, 0.1f, 0.4f, 0.2f, 0.2f) * 0.2f; });
        }
        // The closing chord enters at 0.84 s, together with the last melody note in kAt; move both
        // together.
        for (int n : {60, 64, 67, 72}) {
            float hz = MidiHz(n);
            tr.Render(0.84f, 1.6f, [&](float t) { return Tri(hz * t) * Adsr(t, 0.05f, 0.3f, 0.5f, 1.0f, 0.5f) * 0.18f; });
        }
        return Finish(tr);
    }
    if (name == "Lose") {
        Track tr(2.0f);
        static const int kTune[] = {67, 66, 65, 62};
        for (int i = 0; i < 4; ++i) {
            float hz = MidiHz(kTune[i]);
            // Notes start every 0.32 s and the last is held three times as long. The extra 0.3 s
            // of rendering leaves room for the 0.25 s release.
            float len = i == 3 ? 0.9f : 0.3f;
            tr.Render(i * 0.32f, len + 0.3f, [&, hz, len](float t) {
                float vib = 1 + 0.012f * std::sin(kTau * 5 * t) * std::min(1.f, t * 3);
                return (Tri(hz * vib * t) * 0.7f + std::sin(kTau * hz * 0.5f * t) * 0.3f) * Adsr(t, 0.03f, 0.1f, 0.7f, len, 0.25f);
            });
        }
        Thud(tr, 0.96f, 55, 0.5f, 0.6f);
        // Filtering before Finish lets the normalising make up the level it takes away.
        tr.LowPass(2500);
        return Finish(tr, 0.7f);
    }
    if (name == "FishInCenter") {
        Track tr(0.8f);
        for (int i = 0; i < 4; ++i) Plink(tr, i * 0.08f, MidiHz(64 + i * 4.f), 0.6f, 0.14f);
        BellNote(tr, 0.3f, 83, 0.3f, 0.4f);
        return Finish(tr, 0.7f);
    }
    if (name == "GetItem") {
        Track tr(1.3f);
        // The extra semitone from the fourth note on keeps the run pentatonic: 79, 81, 83, 86, 88.
        for (int i = 0; i < 5; ++i) BellNote(tr, i * 0.07f, 79 + i * 2 + (i > 2 ? 1 : 0), 0.5f, 0.35f, 2.0f, 1.2f);
        for (int i = 0; i < 6; ++i) Plink(tr, 0.1f + i * 0.06f, MidiHz(91 + (i % 3) * 4), 0.18f, 0.06f);
        return Finish(tr);
    }
    if (name == "Transition") {
        Track tr(1.2f);
        Whoosh(tr, 0, 1.1f, 250, 1800, 0.9f, 40);
        for (int i = 0; i < 5; ++i) Plink(tr, 0.3f + i * 0.12f, MidiHz(72 + i * 3.f), 0.15f, 0.1f);
        return Finish(tr, 0.6f);
    }
    if (name == "ButtonClick") {
        Track tr(0.12f);
        Pop(tr, 0, 700, 1.0f, 41);
        Plink(tr, 0, 1400, 0.3f, 0.04f);
        return Finish(tr, 0.7f);
    }
    if (name.rfind("StarDing", 0) == 0) {
        // The digit must be 1 to 3, as it indexes kNote. A higher one raises the bell and adds a
        // sparkle: 2 for the first star, 4 for the third.
        int n = name.back() - '0';
        Track tr(1.6f);
        static const int kNote[3] = {79, 84, 88};
        BellNote(tr, 0, kNote[n - 1], 0.7f, 0.55f, 3.5f, 2.2f);
        BellNote(tr, 0, kNote[n - 1] + 7, 0.2f, 0.35f, 2.0f, 1.0f);
        for (int i = 0; i < n + 1; ++i) Plink(tr, 0.04f + i * 0.05f, MidiHz(kNote[n - 1] + 12.f + i * 2), 0.12f, 0.05f);
        return Finish(tr);
    }
    if (name.rfind("BallHit", 0) == 0) return BallHit(name.back() - '0');
    return {};
}

}  // namespace

// Nothing is synthesised here; each entry runs Sfx when it is called. The name is captured by
// value because the callable outlives the loop variable.
void AddSoundEffects(Registry& reg) {
    for (const auto& s : SoundNames()) reg.sounds["Sounds/" + s] = [s] { return Sfx(s); };
}

}  // namespace rs::art
