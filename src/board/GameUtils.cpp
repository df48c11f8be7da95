/*
 * Turns weights into a list of ball kinds: whole copies for each weight first, then the top-up,
 * then one shuffle so the filler is mixed in too.
 */
#include "board/GameUtils.h"

#include <cmath>
#include <string>

#include "board/IListExtensions.h"
#include "platform/Log.h"

namespace rs::GameUtils {

const std::vector<EBallType>& GenerateBallType(const std::vector<EBallType>& ballType,
                                               const std::vector<float>& ballProperties, int numberBall) {
    static std::vector<EBallType> result;
    result.clear();
    // The shorter list decides, so a kind without a weight gets no copies here.
    const std::size_t kinds = std::min(ballType.size(), ballProperties.size());
    for (std::size_t i = 0; i < kinds; ++i) {
        const float product = ballProperties[i] * static_cast<float>(numberBall);
        // A weight from a file may be anything; only a sane count of copies is made.
        const double copies = std::floor(static_cast<double>(product));
        // Written as a negation so that NaN is skipped as well.
        if (!(copies > 0)) continue;
        // Capped before the cast, which is undefined for a double too large for long long. Weight
        // 0.25 with 10 balls gives 2.5, floored to 2 copies.
        const long long n = copies > numberBall ? numberBall : static_cast<long long>(copies);
        result.insert(result.end(), static_cast<std::size_t>(n), ballType[i]);
    }
    while (!ballType.empty() && static_cast<int>(result.size()) < numberBall) result.push_back(ballType[0]);
    IListExtensions::Shuffle(result);
    std::string names;
    for (EBallType t : result) {
        if (!names.empty()) names += ',';
        names += ToString(t);
    }
    Log::Info("<color=cyan>" + names + "</color>");
    return result;
}

}  // namespace rs::GameUtils
