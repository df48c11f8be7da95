#pragma once
// Pictures kept within a byte budget, least recently used let go first: the ready-made copies of
// pictures (scaled to a pixel size, turned, tinted), and the pictures loaded from files.
//
// Promises:
//  - Insert never takes the bytes held past the budget: a copy that cannot fit is not kept (the
//    caller draws without it), and one larger than the whole budget is never kept.
//  - Keep is for what cannot be drawn without (a picture loaded from its file): it makes room as
//    Insert does and keeps the picture even when this frame's pictures already fill the budget;
//    the bytes over the budget go, least recently used first, when room is next made. (Not at
//    the frame's start: a screen that draws more than the budget each frame would otherwise load
//    its pictures again every frame.)
//  - A copy used in the current frame is never let go during that frame, so a caller may hold a
//    copy while it makes another from it; copies of earlier frames go least recently used first.
//  - With trials on, a new copy is on trial: unless it is used again in a later frame, it is let go when the frame
//    after the one that made it ends. A picture whose size or angle changes every frame (a
//    growing burst, a turning star) thus holds at most two frames' copies, and a steady picture
//    keeps its copy.
//  - With an idle limit, a copy not used for that many frames is let go: a screen left behind
//    (the level under the result panel, a cluster's turns of some seconds ago, the menu's
//    background once a level is open) gives its pictures back instead of holding the budget.
//  - Copies may belong to a group (the copies of one picture); a group's copies left unused for
//    some frames can be let go together, when the picture moves on to a new size: an effect that
//    grows slowly, each size drawn for a few frames, keeps the sizes it still draws and no trail
//    of the ones it grew out of.
//
// The handle type is anything cheap to copy (a texture pointer); the cache calls `release` once
// for every handle it lets go, including at Clear() and destruction.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rs {

template <typename Handle>
class PictureCache {
public:
    using Release = std::function<void(Handle)>;
    // OnTrial: a new entry used in no later frame goes (copies made for a moment); Kept: it stays
    // until it idles out or is needed for room (pictures loaded from files).
    enum class NewEntries { OnTrial, Kept };

    // idleFrames 0: entries stay until they are needed for room.
    PictureCache(std::size_t budgetBytes, Release release, long idleFrames = 0, NewEntries fresh = NewEntries::OnTrial)
        : mBudget(budgetBytes), mIdleFrames(idleFrames), mTrials(fresh == NewEntries::OnTrial), mRelease(std::move(release)) {}
    ~PictureCache() { Clear(); }
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // A new frame begins: copies used so far may now be let go, copies on trial that were not
    // used again since the frame that made them go, and so do copies idle past the limit.
    void BeginFrame() {
        ++mFrame;
        if (mIdleFrames > 0)
            while (!mOrder.empty() && mOrder.back().lastFrame < mFrame - mIdleFrames) {
                ++mStats.idleLost;
                Remove(mIndex.find(mOrder.back().key));
            }
        std::size_t kept = 0;
        for (std::size_t i = 0; i < mTrial.size(); ++i) {
            auto it = mIndex.find(mTrial[i]);
            if (it == mIndex.end()) continue;
            const Node& n = *it->second;
            if (n.lastFrame > n.madeFrame) continue;  // used again: kept for good
            if (n.madeFrame < mFrame - 1) {
                ++mStats.trialsLost;
                Remove(it);
                continue;
            }
            mTrial[kept++] = mTrial[i];
        }
        mTrial.resize(kept);
    }

    // The copy kept under key, now the most recently used; nullptr when there is none.
    const Handle* Find(const std::string& key) {
        auto it = mIndex.find(key);
        if (it == mIndex.end()) {
            ++mStats.misses;
            return nullptr;
        }
        ++mStats.hits;
        mOrder.splice(mOrder.begin(), mOrder, it->second);
        it->second->lastFrame = mFrame;
        return &it->second->handle;
    }

    // Lets go of least recently used copies from earlier frames until `bytes` more fit.
    // False when they cannot fit; nothing of this frame is let go.
    bool MakeRoom(std::size_t bytes) {
        if (bytes > mBudget) return false;
        while (mUsed + bytes > mBudget && !mOrder.empty() && mOrder.back().lastFrame != mFrame) Evict();
        return mUsed + bytes <= mBudget;
    }

    // Keeps `handle` under key (replacing an earlier copy under it), in `group` if one is
    // given. When it cannot fit the handle is released at once and false returned.
    bool Insert(const std::string& key, Handle handle, std::size_t bytes, const std::string& group = {}) {
        if (auto it = mIndex.find(key); it != mIndex.end()) Remove(it);
        if (!MakeRoom(bytes)) {
            ++mStats.refused;
            mRelease(handle);
            return false;
        }
        Add(key, handle, bytes, group);
        return true;
    }

    // Keeps `handle` under key whatever it takes: room is made as for Insert, and when this
    // frame's entries leave none the budget is overrun until they can go.
    void Keep(const std::string& key, Handle handle, std::size_t bytes, const std::string& group = {}) {
        if (auto it = mIndex.find(key); it != mIndex.end()) Remove(it);
        while (mUsed + bytes > mBudget && !mOrder.empty() && mOrder.back().lastFrame != mFrame) Evict();
        if (mUsed + bytes > mBudget) ++mStats.overBudget;
        Add(key, handle, bytes, group);
    }

    // Lets go of the group's copies used neither in this frame nor in the `frames` before it;
    // gives how many went.
    std::size_t ReleaseGroupUnused(const std::string& group, long frames) {
        auto g = mGroups.find(group);
        if (g == mGroups.end()) return 0;
        // Once swept in a frame, a group has nothing more to let go in it: its copies are only
        // ever used more recently, and new ones are this frame's (a burst's sparks ask for a
        // sweep with each new copy).
        if (g->second.sweptFrame == mFrame && g->second.sweptFrames == frames) return 0;
        g->second.sweptFrame = mFrame;
        g->second.sweptFrames = frames;
        std::vector<std::string> gone;
        for (const Node* n : g->second.members)
            if (n->lastFrame < mFrame - frames) gone.push_back(n->key);
        for (const std::string& key : gone) {
            ++mStats.groupLost;
            Remove(mIndex.find(key));
        }
        return gone.size();
    }

    // Lets the copy under key go, unless it was used in this frame. True when it went.
    bool ReleaseUnlessUsedNow(const std::string& key) {
        auto it = mIndex.find(key);
        if (it == mIndex.end() || it->second->lastFrame == mFrame) return false;
        Remove(it);
        return true;
    }

    // Lets every copy go.
    void Clear() {
        while (!mOrder.empty()) Remove(mIndex.find(mOrder.back().key));
        mTrial.clear();
        mGroups.clear();
    }

    // A smaller budget lets copies go at once (except this frame's, which go when they can).
    void SetBudget(std::size_t bytes) {
        mBudget = bytes;
        while (mUsed > mBudget && !mOrder.empty() && mOrder.back().lastFrame != mFrame) Evict();
    }

    struct Stats {
        // evictions: let go for room; trialsLost: copies on trial not used again; idleLost: unused
        // past the idle limit; groupLost: let go with their group's unused copies; refused: did
        // not fit; overBudget: kept by Keep past the budget
        std::uint64_t hits = 0, misses = 0, evictions = 0, trialsLost = 0, idleLost = 0, groupLost = 0, refused = 0,
                      overBudget = 0;
        std::uint64_t releasedBytes = 0;  // of all the copies let go
    };
    const Stats& Statistics() const { return mStats; }
    std::size_t Bytes() const { return mUsed; }
    std::size_t Budget() const { return mBudget; }
    std::size_t Count() const { return mIndex.size(); }
    bool Contains(const std::string& key) const { return mIndex.count(key) > 0; }

private:
    struct Node {
        std::string key;
        std::string group;
        Handle handle;
        std::size_t bytes;
        long madeFrame;
        long lastFrame;
        std::size_t groupSlot = 0;  // its place in its group's members
    };
    struct Group {
        std::vector<Node*> members;
        long sweptFrame = -1, sweptFrames = -1;
    };
    using Iter = typename std::list<Node>::iterator;

    void Remove(typename std::unordered_map<std::string, Iter>::iterator it) {
        Node& n = *it->second;
        if (!n.group.empty())
            if (auto g = mGroups.find(n.group); g != mGroups.end()) {
                std::vector<Node*>& m = g->second.members;
                m[n.groupSlot] = m.back();
                m[n.groupSlot]->groupSlot = n.groupSlot;
                m.pop_back();
                if (m.empty()) mGroups.erase(g);
            }
        mUsed -= n.bytes;
        mStats.releasedBytes += n.bytes;
        mRelease(n.handle);
        mOrder.erase(it->second);
        mIndex.erase(it);
    }

    void Add(const std::string& key, Handle handle, std::size_t bytes, const std::string& group) {
        mOrder.push_front(Node{key, group, handle, bytes, mFrame, mFrame});
        mIndex.emplace(key, mOrder.begin());
        mUsed += bytes;
        if (mTrials) mTrial.push_back(key);
        if (!group.empty()) {
            std::vector<Node*>& m = mGroups[group].members;
            mOrder.front().groupSlot = m.size();
            m.push_back(&mOrder.front());
        }
    }

    void Evict() {
        ++mStats.evictions;
        Remove(mIndex.find(mOrder.back().key));
    }

    std::size_t mBudget;
    long mIdleFrames;
    bool mTrials;
    Release mRelease;
    std::size_t mUsed = 0;
    long mFrame = 0;
    std::list<Node> mOrder;  // most recently used first
    std::unordered_map<std::string, Iter> mIndex;
    std::vector<std::string> mTrial;  // keys of copies on trial
    std::unordered_map<std::string, Group> mGroups;  // group -> its copies
    Stats mStats;
};

}  // namespace rs
