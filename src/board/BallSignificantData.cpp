/*
 * Copies a ball's kind, colour and address into a plain value, and puts them back through
 * Ball::Init instead of assigning the fields.
 */
#include "board/BallSignificantData.h"

#include "board/Ball.h"

namespace rs {

BallSignificantData BallSignificantData::Create(const Ball& srcBall) {
    return {srcBall.mBallType, srcBall.mColorType, srcBall.mLayer, srcBall.mPhase, srcBall.mIndex};
}

void BallSignificantData::Restore(Ball& destBall) const {
    destBall.Init(mBallType, mColorType, mLayer, mPhase, mIndex);
}

}  // namespace rs
