#pragma once
// The board table: ball id -> ball. It walks in the order entries were added, except that a new
// entry fills the place of the most recently removed one first (removed places are reused
// last-removed-first). Which of two splitting balls wins a slot, and the order of colour lists,
// follow from this walk order, so it is kept exactly.
//
// Besides the id index, canonical slots (layer 0..kFlatLayers-1, phase 0..5, index 0..layer+1)
// are mirrored in a flat array so that the board's searches can test a slot without making text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rs {

class Ball;

struct SlotAddress {
    std::int32_t layer = 0, phase = 0, index = 0;
    bool operator==(const SlotAddress&) const = default;
};

class BallDic {
public:
    // Layers mirrored in the flat array: the 20 searched layers plus the ring just outside them.
    static constexpr int kFlatLayers = 21;
    // Position of a canonical slot in the flat array, or -1.
    static int FlatIndex(int layer, int phase, int index) {
        if (layer < 0 || layer >= kFlatLayers || phase < 0 || phase > 5 || index < 0 || index > layer + 1) return -1;
        return 3 * layer * layer + 9 * layer + phase * (layer + 2) + index;
    }
    static constexpr int kFlatSize = 3 * kFlatLayers * kFlatLayers + 9 * kFlatLayers;

    BallDic();

    std::size_t Count() const { return mCount; }
    bool ContainsKey(std::string_view id) const { return Find(id) != nullptr; }
    Ball* Find(std::string_view id) const;
    // By address: the flat array for canonical slots, else the id text.
    Ball* Find(int layer, int phase, int index) const;
    // The id must be GameMap::BallID(address). False (and nothing changes) when it is present.
    bool Add(const std::string& id, SlotAddress address, Ball* ball);
    // The removed ball, or nullptr when the id was not present.
    Ball* Remove(std::string_view id);
    void Clear();

    // Walk in board order.
    template <class Fn>
    void ForEach(Fn&& fn) const {
        for (const Entry& e : mEntries)
            if (e.ball) fn(e.key, e.ball);
    }
    std::vector<Ball*> Values() const;
    // The flat mirror, indexed by FlatIndex; empty until the first ball is added.
    const std::vector<Ball*>& Flat() const { return mFlat; }
    // The address a ball was entered under, walked in board order with the ball.
    template <class Fn>
    void ForEachWithAddress(Fn&& fn) const {
        for (const Entry& e : mEntries)
            if (e.ball) fn(e.key, e.address, e.ball);
    }
    std::vector<std::string> Keys() const;

private:
    struct Entry {
        std::string key;
        Ball* ball = nullptr;  // nullptr marks a free place
        SlotAddress address;
        int nextFree = -1;
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::vector<Entry> mEntries;
    std::unordered_map<std::string, int, Hash, std::equal_to<>> mIndex;
    std::vector<Ball*> mFlat;
    int mFreeList = -1;
    std::size_t mCount = 0;
};

}  // namespace rs
