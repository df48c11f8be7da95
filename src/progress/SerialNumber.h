#pragma once
// The player's own invite code: six digits whose odd places form a multiple of kFactorA and
// whose even places form a multiple of kFactorB, so a code can be checked without a server.
// A code is valid only inside the generator's range (A >= 4 x kFactorA, B >= 2 x kFactorB), so
// "000000" and the other small multiples that no player owns are refused.
#include <string>
#include <string_view>

namespace rs {

class SerialNumber {
public:
    // Shared by the generator and the check; the same for every player.
    static constexpr int kFactorA = 7;
    static constexpr int kFactorB = 13;
    static constexpr int kMinA = 4 * kFactorA;
    static constexpr int kMinB = 2 * kFactorB;

    // A fresh code from the game's random source; it always passes Check.
    static std::string Generate();
    static bool Check(std::string_view sn);
};

}  // namespace rs
