#pragma once
// A value copy of a ball: kind, colour and slot address. Map loading and undo use it.
#include <cstdint>

#include "board/BallEnums.h"

namespace rs {

class Ball;

struct BallSignificantData {
    EBallType mBallType = EBallType::Color;
    EColorType mColorType = EColorType::Rand;
    std::int32_t mLayer = 0, mPhase = 0, mIndex = 0;

    static BallSignificantData Create(const Ball& srcBall);
    void Restore(Ball& destBall) const;
    bool operator==(const BallSignificantData&) const = default;
};

}  // namespace rs
