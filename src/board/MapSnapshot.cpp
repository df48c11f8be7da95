/*
 * Records balls and remembers which ids are taken, so lookups need no scan of the list. AddBall
 * and Contains must pick between the bits and the text set by the same FlatIndex test.
 */
#include "board/MapSnapshot.h"

#include "board/Ball.h"
#include "board/GameMap.h"
#include "platform/Log.h"

namespace rs {

void MapSnapshot::AddBall(const Ball& ball) {
    std::string id = GameMap::BallID(ball.mLayer, ball.mPhase, ball.mIndex);
    const int flat = BallDic::FlatIndex(ball.mLayer, ball.mPhase, ball.mIndex);
    bool fresh;
    if (flat >= 0) {
        if (mFlat.empty()) mFlat.assign(BallDic::kFlatSize, false);
        fresh = !mFlat[static_cast<std::size_t>(flat)];
        mFlat[static_cast<std::size_t>(flat)] = true;
    } else {
        fresh = mOther.insert(id).second;
    }
    if (!fresh) {
        Log::Error("Ball ID already exists:" + id);
        return;
    }
    mBalls.emplace_back(std::move(id), BallSignificantData::Create(ball));
}

bool MapSnapshot::Contains(int layer, int phase, int index) const {
    const int flat = BallDic::FlatIndex(layer, phase, index);
    // The bits are allocated by the first ball with a flat index, so an empty vector means none is
    // present.
    if (flat >= 0) return !mFlat.empty() && mFlat[static_cast<std::size_t>(flat)];
    return mOther.contains(GameMap::BallID(layer, phase, index));
}

bool MapSnapshot::Contains(const std::string& id) const {
    int l, p, i;
    GameMap::ParseBallID(id, l, p, i);
    // Three negatives are taken as text that is no id, unless it spells exactly -1_-1_-1.
    if (l < 0 && p < 0 && i < 0 && id != "-1_-1_-1") return false;
    return Contains(l, p, i);
}

}  // namespace rs
