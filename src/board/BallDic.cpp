/*
 * Keeps the board's balls findable by id text and by slot numbers. mIndex leads from an id to a
 * place in mEntries, and mFlat mirrors the pointers for addresses that FlatIndex accepts, so Add
 * and Remove must change them together. Removed places are chained for reuse and the others do not
 * move. Balls are not destroyed here, just forgotten.
 */
#include "board/BallDic.h"

#include "board/GameMap.h"

namespace rs {

// The flat mirror is made with the first ball: a board that never holds one (a map that does not
// read) costs no table.
BallDic::BallDic() = default;

Ball* BallDic::Find(std::string_view id) const {
    auto it = mIndex.find(id);
    return it == mIndex.end() ? nullptr : mEntries[it->second].ball;
}

Ball* BallDic::Find(int layer, int phase, int index) const {
    const int flat = FlatIndex(layer, phase, index);
    if (flat >= 0) return mFlat.empty() ? nullptr : mFlat[flat];
    // Addresses outside the mirror need an id string; an empty board skips making one.
    if (mCount == 0) return nullptr;
    return Find(GameMap::BallID(layer, phase, index));
}

bool BallDic::Add(const std::string& id, SlotAddress address, Ball* ball) {
    // The free place is not taken yet, so a duplicate id returns false with nothing changed.
    const int place = mFreeList >= 0 ? mFreeList : static_cast<int>(mEntries.size());
    if (!mIndex.try_emplace(id, place).second) return false;
    if (mFreeList >= 0)
        mFreeList = mEntries[place].nextFree;
    else
        mEntries.emplace_back();
    // Taken after emplace_back, which may move the entries.
    Entry& e = mEntries[place];
    e.key = id;
    e.ball = ball;
    e.address = address;
    e.nextFree = -1;
    // The caller passes the id made from the address, so a canonical address mirrors exactly.
    const int flat = FlatIndex(address.layer, address.phase, address.index);
    if (flat >= 0) {
        if (mFlat.empty()) mFlat.assign(kFlatSize, nullptr);
        mFlat[flat] = ball;
    }
    ++mCount;
    return true;
}

Ball* BallDic::Remove(std::string_view id) {
    auto it = mIndex.find(id);
    if (it == mIndex.end()) return nullptr;
    const int place = it->second;
    mIndex.erase(it);
    Entry& e = mEntries[place];
    Ball* ball = e.ball;
    const int flat = FlatIndex(e.address.layer, e.address.phase, e.address.index);
    if (flat >= 0 && !mFlat.empty() && mFlat[flat] == ball) mFlat[flat] = nullptr;
    e.ball = nullptr;
    e.key.clear();
    e.nextFree = mFreeList;
    // The place freed last is used first: after removing 2 and then 5, Add fills 5 before 2.
    mFreeList = place;
    --mCount;
    return ball;
}

void BallDic::Clear() {
    mEntries.clear();
    mIndex.clear();
    std::fill(mFlat.begin(), mFlat.end(), nullptr);
    mFreeList = -1;
    mCount = 0;
}

std::vector<Ball*> BallDic::Values() const {
    std::vector<Ball*> out;
    out.reserve(mCount);
    ForEach([&](const std::string&, Ball* b) { out.push_back(b); });
    return out;
}

std::vector<std::string> BallDic::Keys() const {
    std::vector<std::string> out;
    out.reserve(mCount);
    ForEach([&](const std::string& k, Ball*) { out.push_back(k); });
    return out;
}

}  // namespace rs
