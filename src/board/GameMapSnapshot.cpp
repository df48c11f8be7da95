// Undo snapshots of the board.
#include <charconv>
#include <string_view>

#include "board/Ball.h"
#include "board/GameMap.h"
#include "board/IShooterQueue.h"
#include "platform/Log.h"
#include "platform/scene/SceneObject.h"

namespace rs {

namespace {
// The ball stored under id. Snapshots keep each record under the id of its own address, so the
// address finds it without hashing text; an entry whose id says otherwise is looked up by id.
Ball* FindSnapshotBall(const BallDic& dic, const std::string& id, const BallSignificantData& record) {
    // Room for three ints of up to 11 characters, as in -2147483648, and two underscores. Layer 2,
    // phase 4, index 1 gives 2_4_1; no terminator is written because the view carries the length.
    char text[3 * 11 + 2];
    char* p = text;
    char* const end = text + sizeof text;
    p = std::to_chars(p, end, record.mLayer).ptr;
    *p++ = '_';
    p = std::to_chars(p, end, record.mPhase).ptr;
    *p++ = '_';
    p = std::to_chars(p, end, record.mIndex).ptr;
    if (std::string_view(text, static_cast<std::size_t>(p - text)) == id)
        return dic.Find(record.mLayer, record.mPhase, record.mIndex);
    return dic.Find(id);
}
}  // namespace

// Without a centre or shooter, their fields keep the values a new MapSnapshot starts with.
MapSnapshot GameMap::CreateSnapshot() const {
    MapSnapshot snap;
    snap.mBalls.reserve(mBallDic.Count());
    mBallDic.ForEach([&](const std::string&, Ball* b) { snap.AddBall(*b); });
    if (const SceneObject* centre = mCenter.Get()) {
        snap.mBallCenterPos = centre->Position();
        snap.mBallAngle = centre->LocalEuler();
    }
    if (mShooter) {
        snap.mQueueLength = mShooter->GetQueueLength();
        snap.mQueue = mShooter->GetQueueColors();
    }
    return snap;
}

// Keeps at most kMaxSnapshots entries by dropping the oldest from the front.
void GameMap::SaveSnapshot() {
    mSnapshotList.push_back(CreateSnapshot());
    while (mSnapshotList.size() > static_cast<std::size_t>(kMaxSnapshots)) mSnapshotList.erase(mSnapshotList.begin());
}

void GameMap::RestoreLastSnapShot() {
    if (mSnapshotList.empty()) return;
    Log::Info("Restore Last Snap Shot");
    // Moved out and popped before restoring, so each call steps one snapshot further back.
    MapSnapshot last = std::move(mSnapshotList.back());
    mSnapshotList.pop_back();
    RestoreFromSnapshot(last, true);
}

void GameMap::RestoreFromSnapshot(const MapSnapshot& snapshot, bool /*usingAngle*/) {
    if (SceneObject* centre = mCenter.Get()) {
        centre->SetPosition(snapshot.mBallCenterPos);
        centre->SetLocalEuler(snapshot.mBallAngle);
    }
    for (const auto& [id, record] : snapshot.mBalls) {
        // A ball still in its slot is reused and overwritten; only a slot that is now empty gets a
        // new ball.
        if (Ball* ball = FindSnapshotBall(mBallDic, id, record)) record.Restore(*ball);
        else CreateANewBall(record.mBallType, record.mColorType, record.mLayer, record.mPhase, record.mIndex);
    }
    // Gathered first and deleted afterwards, since DeleteBall removes entries from the dictionary
    // being walked.
    std::vector<Ball*> extra;
    mBallDic.ForEachWithAddress([&](const std::string&, const SlotAddress& a, Ball* b) {
        if (!snapshot.Contains(a.layer, a.phase, a.index)) extra.push_back(b);
    });
    // No animation: balls added since the snapshot go straight to the pool instead of falling.
    for (Ball* b : extra) DeleteBall(*b, false);
    if (mShooter) mShooter->RestoreLastQueue(snapshot);
}

}  // namespace rs
