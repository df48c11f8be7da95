#pragma once
// What undo needs to put a board back: every ball, the centre's position and turn, the queue.
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "board/BallSignificantData.h"
#include "platform/math/Vec.h"

namespace rs {

class Ball;

class MapSnapshot {
public:
    // Ball id -> record, in the order the balls were added.
    std::vector<std::pair<std::string, BallSignificantData>> mBalls;
    Vec3 mBallCenterPos;
    Vec3 mBallAngle;  // degrees; the turn is z
    std::vector<EColorType> mQueue;
    std::int32_t mQueueLength = 0;

    // Adds the ball under the id of its stored address; logs "Ball ID already exists:" + id and
    // keeps the first when the id is taken.
    void AddBall(const Ball& ball);
    bool Contains(const std::string& id) const;
    bool Contains(int layer, int phase, int index) const;

private:
    // Ids present: canonical slots by flat index, any others by text.
    std::vector<bool> mFlat;
    std::unordered_set<std::string> mOther;
};

}  // namespace rs
