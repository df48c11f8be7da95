#pragma once
// The player's own invite code: six digits whose odd places form a multiple of kFactorA and
// whose even places form a multiple of kFactorB, so a code can be checked without a server.
#include <string>
#include <string_view>

namespace rs {

class SerialNumber {
public:
    // Shared by the generator and the check; the same for every player.
    static constexpr int kFactorA = 7;
    static constexpr int kFactorB = 13;

    // A fresh code from the game's random source; it always passes Check.
    static std::string Generate();
    static bool Check(std::string_view sn);
};

}  // namespace rs
