#include "progress/SerialNumber.h"

#include <fmt/format.h>

#include "platform/Log.h"
#include "platform/Random.h"

namespace rs {

std::string SerialNumber::Generate() {
    // Drawn from [low, 999 / factor] inclusive; Range's upper bound is exclusive.
    int a = kFactorA * Random::Range(kMinA / kFactorA, 999 / kFactorA + 1);
    int b = kFactorB * Random::Range(kMinB / kFactorB, 999 / kFactorB + 1);
    std::string as = fmt::format("{:03}", a);
    std::string bs = fmt::format("{:03}", b);
    return {as[0], bs[0], as[1], bs[1], as[2], bs[2]};
}

bool SerialNumber::Check(std::string_view sn) {
    bool ok = sn.size() == 6;
    for (std::size_t i = 0; ok && i < sn.size(); ++i) ok = sn[i] >= '0' && sn[i] <= '9';
    if (ok) {
        int a = (sn[0] - '0') * 100 + (sn[2] - '0') * 10 + (sn[4] - '0');
        int b = (sn[1] - '0') * 100 + (sn[3] - '0') * 10 + (sn[5] - '0');
        // Only the generator's own range: "000000" and other small multiples are never made.
        ok = a % kFactorA == 0 && b % kFactorB == 0 && a >= kMinA && b >= kMinB;
    }
    Log::Info("SerialNumber.Check:" + std::string(sn) + " " + (ok ? "True" : "False"));
    return ok;
}

}  // namespace rs
