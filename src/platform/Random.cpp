/*
 * All draws come from one generator, made on first use with a fixed seed, and each advances the
 * same state. The order and number of draws are therefore part of what a replay must repeat.
 */
#include "platform/Random.h"

namespace rs {
namespace {

// xoshiro256** seeded through splitmix64.
struct Generator {
    std::uint64_t seed = 0x5eedULL;
    std::uint64_t s[4]{};
    Generator() { Reseed(seed); }
    void Reseed(std::uint64_t value) {
        seed = value;
        std::uint64_t x = value;
        // Spreading the seed this way gives a usable state even for seed 0; an all-zero state
        // would yield zeros for ever.
        for (auto& word : s) {
            x += 0x9e3779b97f4a7c15ULL;
            std::uint64_t z = x;
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
            word = z ^ (z >> 31);
        }
    }
    // `k` must be from 1 to 63, as a shift by 64 is undefined.
    static std::uint64_t Rotl(std::uint64_t v, int k) { return (v << k) | (v >> (64 - k)); }
    std::uint64_t Next() {
        const std::uint64_t result = Rotl(s[1] * 5, 7) * 9;
        const std::uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 45);
        return result;
    }
};

Generator& Gen() {
    static Generator g;
    return g;
}

}  // namespace

void Random::Seed(std::uint64_t seed) { Gen().Reseed(seed); }
std::uint64_t Random::CurrentSeed() { return Gen().seed; }
std::uint64_t Random::NextU64() { return Gen().Next(); }

int Random::Range(int min, int max) {
    // An empty range uses up no draw.
    if (max <= min) return min;
    // Widened first, since the span of two ints can exceed an int.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps the draw exactly uniform.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t v;
    // If the largest value were 15 and the span 4, the limit would be 12: draws of 12 to 15 are
    // repeated, leaving each remainder three chances. One call may thus take several draws.
    do { v = Gen().Next(); } while (v >= limit);
    return static_cast<int>(min + static_cast<std::int64_t>(v % span));
}

float Random::Value() {
    // 24 random bits over [0, 2^24], both ends reachable.
    const std::uint64_t v = Gen().Next() % ((1ULL << 24) + 1);
    // A float holds every whole number up to 2^24 exactly, so the conversion loses nothing.
    return static_cast<float>(v) / static_cast<float>(1 << 24);
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

Random::State Random::GetState() {
    State st{};
    for (int i = 0; i < 4; ++i) st.s[i] = Gen().s[i];
    return st;
}

// CurrentSeed still reports the last seed given, not one matching the restored state.
void Random::SetState(const State& state) {
    for (int i = 0; i < 4; ++i) Gen().s[i] = state.s[i];
}

}  // namespace rs
