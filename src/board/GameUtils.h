#pragma once
// The random fill of placeholder balls.
#include <vector>

#include "board/BallEnums.h"

namespace rs::GameUtils {

// Each kind ballType[i] that has a weight gets floor(weight * numberBall) entries; the list is
// filled up to numberBall with ballType[0], shuffled and logged. The result is one shared list
// that the next call empties and refills; it can be longer than numberBall when the weights add
// up to more than 1.
const std::vector<EBallType>& GenerateBallType(const std::vector<EBallType>& ballType,
                                               const std::vector<float>& ballProperties, int numberBall);

}  // namespace rs::GameUtils
