// Board queries and the turn changes of splitting and changing balls.
#include <algorithm>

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

std::vector<EColorType> GameMap::GetBallsColorList() const {
    std::vector<EColorType> out;
    mBallDic.ForEach([&](const std::string&, Ball* b) {
        if (b->mBallType == EBallType::Stone || b->mBallType == EBallType::Zombie) return;
        if (b->mColorType == EColorType::Rand) return;
        if (std::find(out.begin(), out.end(), b->mColorType) == out.end()) out.push_back(b->mColorType);
    });
    return out;
}

void GameMap::DeleteBall(Ball& ball, bool useAnim) { DeleteBall(BallID(ball.mLayer, ball.mPhase, ball.mIndex), useAnim); }

void GameMap::DeleteBall(int layer, int phase, int index, bool useAnim) { DeleteBall(BallID(layer, phase, index), useAnim); }

void GameMap::DeleteBall(std::string_view ballID, bool useAnim) {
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
    dir = len > 1e-5f ? dir / len : Vec2{};
    BallPhysics::MakeFalling(obj, dir * kFallPush);
}

void GameMap::DeleteAllBalls(bool useAnim) {
    for (const std::string& id : mBallDic.Keys()) DeleteBall(id, useAnim);
}

std::vector<Ball*> GameMap::GetLinkedBalls() const {
    std::vector<Ball*> linked;
    linked.reserve(mBallDic.Count());
    const std::uint32_t mark = NextSearchMark();
    struct Frame {
        SlotAddress next[6];
        int count;
        int at;
    };
    std::vector<Frame> stack;
    auto enter = [&](Ball* b) {
        b->mSearchMark = mark;
        linked.push_back(b);
        Frame f{};
        f.count = NeighbourSlots(b->mLayer, b->mPhase, b->mIndex, f.next);
        f.at = 0;
        stack.push_back(f);
    };
    for (int p = 0; p < 6; ++p)
        for (int i = 0; i < 2; ++i) {
            Ball* seed = mBallDic.Find(0, p, i);
            if (!seed || seed->mSearchMark == mark) continue;
            enter(seed);
            // Depth first: a found neighbour is searched at once, before the remaining ones.
            while (!stack.empty()) {
                Frame& top = stack.back();
                if (top.at >= top.count) {
                    stack.pop_back();
                    continue;
                }
                const SlotAddress a = top.next[top.at++];
                Ball* n = mBallDic.Find(a.layer, a.phase, a.index);
                if (n && n->mSearchMark != mark) enter(n);
            }
        }
    return linked;
}

std::vector<Ball*> GameMap::GetUnlinkedBalls() const {
    // GetLinkedBalls leaves its mark on every linked ball.
    const std::vector<Ball*> linked = GetLinkedBalls();
    const std::uint32_t mark = linked.empty() ? 0 : linked.front()->mSearchMark;
    std::vector<Ball*> out;
    mBallDic.ForEach([&](const std::string&, Ball* b) {
        if (linked.empty() || b->mSearchMark != mark) out.push_back(b);
    });
    return out;
}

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
    for (int n = 0; n < kExtraColourDraws && c == current; ++n) c = RandomLevelColor();
    return c;
}

void GameMap::OnNewTurn() {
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
        scale = g->LocalScale();
        g->SetLocalScale(Vec3{0, 0, 0});
    }
    co_await WaitSeconds(0.15f);
    if (SceneObject* g = grown.Get()) Tween::Scale(*g, scale, 0.25f, Ease::OutBack);
    co_await NextFrame();
}

}  // namespace rs
