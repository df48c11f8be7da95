#pragma once
// The game's one random source. Seeded once; every draw in the game goes through it so that a
// seed and a list of inputs replay a level exactly. The generator and the mappings to ranges are
// our own (not the standard library's distributions) so results agree across compilers.
#include <cstdint>

namespace rs {

class Random {
public:
    static void Seed(std::uint64_t seed);
    static std::uint64_t CurrentSeed();
    // Integer uniform in [min, max); returns min when max <= min.
    static int Range(int min, int max);
    // Decimal uniform in [min, max].
    static float Range(float min, float max);
    // Uniform in [0, 1].
    static float Value();
    static std::uint64_t NextU64();
    // Generator state, for snapshots of a whole run.
    struct State { std::uint64_t s[4]; };
    static State GetState();
    static void SetState(const State& state);
};

}  // namespace rs
