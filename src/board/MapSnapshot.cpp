#include "board/MapSnapshot.h"

#include "board/Ball.h"
#include "board/GameMap.h"
#include "platform/Log.h"

namespace rs {

void MapSnapshot::AddBall(const Ball& ball) {
    std::string id = GameMap::BallID(ball.mLayer, ball.mPhase, ball.mIndex);
    if (mIndex.contains(id)) {
        Log::Error("Ball ID already exists:" + id);
        return;
    }
    mIndex.emplace(id, mBalls.size());
    mBalls.emplace_back(std::move(id), BallSignificantData::Create(ball));
}

const BallSignificantData* MapSnapshot::Find(const std::string& id) const {
    auto it = mIndex.find(id);
    return it == mIndex.end() ? nullptr : &mBalls[it->second].second;
}

}  // namespace rs
