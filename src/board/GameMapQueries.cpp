// Board queries and the turn changes of splitting and changing balls.
#include <algorithm>
#include <array>

#include "board/Ball.h"
#include "board/BallPhysics.h"
#include "board/BoardServices.h"
#include "board/GameMap.h"
#include "platform/Random.h"
#include "platform/pool/Pool.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Tween.h"

namespace rs {

namespace {
constexpr float kFallReturnDelay = 1.2f;
constexpr float kFallPush = 100.0f;
constexpr float kSpinLosingShare = 0.7f;
constexpr int kExtraColourDraws = 10;

// Each search gets a fresh number, so marks left by earlier searches count as unvisited without
// being cleared. Zero is skipped on wrap-around because it is the fill value of unused
// mSearchMarks entries.
std::uint32_t NextSearchMark() {
    static std::uint32_t mark = 0;
    if (++mark == 0) mark = 1;
    return mark;
}
}  // namespace

int GameMap::GetComboableBallCount() const {
    int n = 0;
    mBallDic.ForEach([&](const std::string&, Ball* b) {
        if (b->mBallType != EBallType::Stone && b->mBallType != EBallType::Bomb && b->mBallType != EBallType::Zombie) ++n;
    });
    return n;
}

int GameMap::GetTypedBallCount(EBallType type, EColorType color) const {
    int n = 0;
    mBallDic.ForEach([&](const std::string&, Ball* b) {
        if (b->mBallType != type) return;
        // Colour narrows the count only for EBallType::Color; for other types the color argument
        // is ignored.
        if (type == EBallType::Color && b->mColorType != color) return;
        ++n;
    });
    return n;
}

bool GameMap::HasCollisionAlert() const {
    bool any = false;
    mBallDic.ForEach([&](const std::string&, Ball* b) { any = any || b->IsCollisionAlert(); });
    return any;
}

// Distinct colours in the order they are first met. Bombs are not filtered out here, unlike in
// GetComboableBallCount, so a bomb's colour can be listed.
std::vector<EColorType> GameMap::GetBallsColorList() const {
    std::vector<EColorType> out;
    mBallDic.ForEach([&](const std::string&, Ball* b) {
        if (b->mBallType == EBallType::Stone || b->mBallType == EBallType::Zombie) return;
        if (b->mColorType == EColorType::Rand) return;
        if (std::find(out.begin(), out.end(), b->mColorType) == out.end()) out.push_back(b->mColorType);
    });
    return out;
}

// Deletes whatever is stored under the ball's own address, so mLayer, mPhase and mIndex must still
// match its dictionary key.
void GameMap::DeleteBall(Ball& ball, bool useAnim) { DeleteBall(BallID(ball.mLayer, ball.mPhase, ball.mIndex), useAnim); }

void GameMap::DeleteBall(int layer, int phase, int index, bool useAnim) { DeleteBall(BallID(layer, phase, index), useAnim); }

void GameMap::DeleteBall(std::string_view ballID, bool useAnim) {
    // Leaving the dictionary comes first, so a ball that is still falling no longer counts in
    // searches or occupies its slot. An unknown id ends here without effect.
    Ball* ball = mBallDic.Remove(ballID);
    if (!ball) return;
    if (useAnim) DropBall(*ball);
    else ReturnBallToPool(*ball);
}

void GameMap::DropBall(Ball& ball) {
    SceneObject& obj = ball.Object();
    ball.mIsFlyBall = true;
    // Off the cluster: it falls on its own body, keeping where it was.
    obj.SetParent(nullptr, true);
    Pool::ReturnAfter(obj, kFallReturnDelay);
    Vec2 dir{Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)};
    const float len = dir.Length();
    // Normalised so the push strength does not depend on the draw: (0.3, 0.4) has length 0.5,
    // becomes (0.6, 0.8) and pushes with (60, 80). A near-zero draw would divide by almost
    // nothing, so it is replaced.
    dir = len > 1e-5f ? dir / len : Vec2{};
    BallPhysics::MakeFalling(obj, dir * kFallPush);
}

void GameMap::DeleteAllBalls(bool useAnim) {
    for (const std::string& id : mBallDic.Keys()) DeleteBall(id, useAnim);
}

namespace {
// Neighbours of every slot of the flat mirror as flat indexes, in the fixed neighbour order;
// kOutside for a neighbour beyond the mirror, kNone past the end of the list.
constexpr int kNone = -1;
constexpr int kOutside = -2;
struct FlatNeighbours {
    std::vector<std::array<int, 6>> next;
    std::vector<SlotAddress> address;
    FlatNeighbours() : next(BallDic::kFlatSize), address(BallDic::kFlatSize) {
        for (int l = 0; l < BallDic::kFlatLayers; ++l)
            for (int p = 0; p < 6; ++p)
                for (int i = 0; i <= l + 1; ++i) {
                    SlotAddress a[6];
                    const int n = GameMap::NeighbourSlots(l, p, i, a);
                    address[static_cast<std::size_t>(BallDic::FlatIndex(l, p, i))] = {l, p, i};
                    auto& row = next[static_cast<std::size_t>(BallDic::FlatIndex(l, p, i))];
                    // Lists shorter than six end in kNone, which tells the search to stop reading
                    // the row.
                    row.fill(kNone);
                    for (int k = 0; k < n; ++k) {
                        const int f = BallDic::FlatIndex(a[k].layer, a[k].phase, a[k].index);
                        row[static_cast<std::size_t>(k)] = f >= 0 ? f : kOutside;
                    }
                }
    }
};
const FlatNeighbours& Neighbours() {
    static const FlatNeighbours table;
    return table;
}
}  // namespace

// Flood fill from the first ring through neighbouring occupied slots. Reached balls are stamped
// with the returned number: in mSearchMarks for slots the flat mirror holds, in Ball::mSearchMark
// for the rest. Use the number with IsMarked before the next search, which overwrites these
// stamps. A non-null linked also collects the balls in visiting order.
std::uint32_t GameMap::MarkLinkedBalls(std::vector<Ball*>* linked) const {
    const std::uint32_t mark = NextSearchMark();
    // The search starts from the first ring, which the flat mirror holds: without one (no ball
    // yet) nothing is linked.
    if (mBallDic.Flat().empty()) return mark;
    if (mSearchMarks.size() != static_cast<std::size_t>(BallDic::kFlatSize)) mSearchMarks.assign(BallDic::kFlatSize, 0);
    const std::vector<Ball*>& flat = mBallDic.Flat();
    const FlatNeighbours& table = Neighbours();
    // A search frame: a ball's address (its flat index when it has one) and the next neighbour.
    struct Frame {
        int flat;
        SlotAddress address;
        int at;
    };
    std::vector<Frame> stack;
    stack.reserve(64);
    // Gives the flat index of neighbour k, kNone past the list's end, or kOutside with the address
    // written to out. A frame outside the mirror has no table row, so its neighbours are computed
    // and come back as kOutside even when they lie inside the mirror.
    auto neighbour = [&](const Frame& f, int k, SlotAddress& out) -> int {
        if (f.flat >= 0) {
            const int n = table.next[static_cast<std::size_t>(f.flat)][static_cast<std::size_t>(k)];
            if (n != kOutside) return n;
        }
        SlotAddress a[6];
        const int count = NeighbourSlots(f.address.layer, f.address.phase, f.address.index, a);
        if (k >= count) return kNone;
        out = a[k];
        return kOutside;
    };
    auto enterFlat = [&](int f) {
        // Stamped before its neighbours are read, so balls that neighbour each other in a loop
        // cannot push the same slot twice.
        mSearchMarks[static_cast<std::size_t>(f)] = mark;
        if (linked) linked->push_back(flat[static_cast<std::size_t>(f)]);
        stack.push_back({f, table.address[static_cast<std::size_t>(f)], 0});
    };
    auto enterOther = [&](const SlotAddress& a, Ball* b) {
        b->mSearchMark = mark;
        if (linked) linked->push_back(b);
        stack.push_back({kOutside, a, 0});
    };
    for (int p = 0; p < 6; ++p)
        for (int i = 0; i < 2; ++i) {
            const int seed = BallDic::FlatIndex(0, p, i);
            // Every ball of the first ring is a root; one already reached from an earlier root is
            // skipped.
            if (!flat[static_cast<std::size_t>(seed)] || mSearchMarks[static_cast<std::size_t>(seed)] == mark) continue;
            enterFlat(seed);
            // Depth first: a found neighbour is searched at once, before the remaining ones.
            while (!stack.empty()) {
                Frame& top = stack.back();
                if (top.at >= 6) {
                    stack.pop_back();
                    continue;
                }
                // The position advances before any push: enterFlat and enterOther can reallocate
                // the stack and leave top dangling, so top is not used after them.
                const int k = top.at++;
                SlotAddress other;
                const int n = neighbour(top, k, other);
                if (n == kNone) {
                    top.at = 6;  // past the end of this list
                    continue;
                }
                if (n >= 0) {
                    if (flat[static_cast<std::size_t>(n)] && mSearchMarks[static_cast<std::size_t>(n)] != mark) enterFlat(n);
                    continue;
                }
                const int f = BallDic::FlatIndex(other.layer, other.phase, other.index);
                // True when a frame outside the mirror has a neighbour back inside it, whose mark
                // lives in mSearchMarks and not in the ball.
                if (f >= 0) {
                    if (flat[static_cast<std::size_t>(f)] && mSearchMarks[static_cast<std::size_t>(f)] != mark) enterFlat(f);
                } else if (Ball* b = mBallDic.Find(other.layer, other.phase, other.index); b && b->mSearchMark != mark) {
                    enterOther(other, b);
                }
            }
        }
    return mark;
}

bool GameMap::IsMarked(const SlotAddress& a, const Ball* ball, std::uint32_t mark) const {
    const int f = BallDic::FlatIndex(a.layer, a.phase, a.index);
    // The size check covers a search that returned early on an empty board, before mSearchMarks
    // was sized.
    if (f >= 0) return static_cast<std::size_t>(f) < mSearchMarks.size() && mSearchMarks[static_cast<std::size_t>(f)] == mark;
    return ball->mSearchMark == mark;
}

std::vector<Ball*> GameMap::GetLinkedBalls() const {
    std::vector<Ball*> linked;
    linked.reserve(mBallDic.Count());
    MarkLinkedBalls(&linked);
    return linked;
}

std::vector<Ball*> GameMap::GetUnlinkedBalls() const {
    const std::uint32_t mark = MarkLinkedBalls(nullptr);
    std::vector<Ball*> out;
    mBallDic.ForEachWithAddress([&](const std::string&, const SlotAddress& a, Ball* b) {
        if (!IsMarked(a, b, mark)) out.push_back(b);
    });
    return out;
}

// Balls farther from the centre than 0.7 of mMinCenterWallDistance: with a distance of 10, one at
// 7.5 is returned and one at 6.5 is not. The first ring is skipped, and without a centre the list
// is empty.
std::vector<Ball*> GameMap::FindSpinLosingBalls() const {
    std::vector<Ball*> out;
    const SceneObject* centre = mCenter.Get();
    if (!centre) return out;
    const Vec3 c = centre->Position();
    const float limit = kSpinLosingShare * mMinCenterWallDistance;
    for (int l = 1; l < kSearchLayers; ++l)
        for (int p = 0; p < 6; ++p)
            for (int i = 0; i <= l + 1; ++i)
                if (Ball* b = mBallDic.Find(l, p, i))
                    if (Vec3::Distance(b->Object().Position(), c) > limit) out.push_back(b);
    return out;
}

EColorType GameMap::NewColorFor(EColorType current) const {
    EColorType c = RandomLevelColor();
    // Bounded redraws: at most 11 draws in total, so a level offering a single colour still ends,
    // returning the current colour.
    for (int n = 0; n < kExtraColourDraws && c == current; ++n) c = RandomLevelColor();
    return c;
}

void GameMap::OnNewTurn() {
    // A copy taken up front, so balls grown during the loop neither disturb it nor take a turn
    // themselves.
    const std::vector<Ball*> balls = mBallDic.Values();
    bool split = false;
    for (Ball* ball : balls) {
        if (ball->mBallType == EBallType::Spliting) {
            SlotAddress slots[6];
            const int n = NeighbourSlots(ball->mLayer, ball->mPhase, ball->mIndex, slots);
            for (int k = 0; k < n; ++k) {
                const SlotAddress& a = slots[k];
                if (mBallDic.Find(a.layer, a.phase, a.index)) continue;
                const EColorType colour = NewColorFor(ball->mColorType);
                if (Ball* grown = CreateANewBall(EBallType::Color, colour, a.layer, a.phase, a.index)) {
                    split = true;
                    StartRoutine(Object(), SplitAnimation(ball->Object().Ref(), grown->Object().Ref()));
                }
                // Only the first free neighbour slot is tried, so a ball grows at most one new
                // ball a turn, and a failed creation is not retried elsewhere. With no free slot
                // nothing grows.
                break;
            }
        } else if (ball->mBallType == EBallType::Changing) {
            ball->SetBallType(EBallType::Changing, NewColorFor(ball->mColorType));
            if (SceneObject* fx = BoardServices::CreateEffect("ChangeColor")) {
                BoardServices::ScaleEffectToScreen(*fx);
                Vec3 p = ball->Object().Position();
                p.z -= 0.05f;
                fx->SetPosition(p);
                fx->SetParent(&ball->Object(), true);
                Pool::ReturnAfter(*fx, 0.6f);
            }
        }
    }
    if (split) BoardServices::PlaySoundEffect("SplitBall", 0.8f);
}

// Holds ObjRefs instead of pointers: the grown ball may be gone after the wait, so it is resolved
// again before the tween.
Routine GameMap::SplitAnimation(ObjRef splitting, ObjRef grown) {
    if (SceneObject* from = splitting.Get()) {
        if (SceneObject* fx = BoardServices::CreateEffect("SplitBall")) {
            BoardServices::ScaleEffectToScreen(*fx);
            Vec3 p = from->Position();
            p.z -= 0.01f;
            fx->SetPosition(p);
            fx->SetParent(from, true);
            Pool::ReturnAfter(*fx, 0.5f);
        }
    }
    Vec3 scale{1, 1, 1};
    if (SceneObject* g = grown.Get()) {
        // Remembered before shrinking to zero, as the tween must grow back to this size.
        scale = g->LocalScale();
        g->SetLocalScale(Vec3{0, 0, 0});
    }
    co_await WaitSeconds(0.15f);
    // Growth starts after 0.15 s and ends at about 0.4 s, before the 0.5 s effect is returned.
    if (SceneObject* g = grown.Get()) Tween::Scale(*g, scale, 0.25f, Ease::OutBack);
    co_await NextFrame();
}

}  // namespace rs
