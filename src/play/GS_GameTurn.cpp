/*
 * Plays out what follows a shot or a spin: matching groups burst, loose balls drop, punishment
 * balls fly in and the wheel turns. The longer steps are routines that wait across frames, so they
 * look a ball up by its slot again before they change it. A burst and a spin hold mAnimating while
 * they run and clear it at their end. ComboBalls closes the turn through the callback it is given,
 * while a punishment wave goes out at once and its balls land later, one by one, through
 * OnPunishBallHitBall.
 */
#include "play/GS_Game.h"

// Bursts, the end of a turn with its punishment wave, and the spin wheel.
#include <algorithm>
#include <cmath>

#include "audio/SoundMgr.h"
#include "board/Ball.h"
#include "board/BallPhysics.h"
#include "board/FishMgr.h"
#include "board/GameMap.h"
#include "board/SceneBg.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/input/Input.h"
#include "platform/loop/Time.h"
#include "platform/physics/Physics.h"
#include "platform/pool/Pool.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/tween/Tween.h"
#include "events/EventMgr.h"
#include "play/FlyBall.h"
#include "play/GameLogic.h"
#include "play/PlayEffects.h"
#include "play/PunishBall.h"
#include "play/Shooter.h"
#include "play/Walls.h"
#include "progress/GameConst.h"
#include "progress/GlobalData.h"
#include "progress/GuideMgr.h"
#include "progress/ItemMgr.h"
#include "progress/UnlockMgr.h"
#include "play/ui/LevelInterface.h"
#include "play/ui/ScoreBar.h"
#include "play/ui/UseItemTip.h"

#include "play/GS_GameParts.h"

namespace rs {

using namespace gs_game;

// --- bursts -----------------------------------------------------------------------------------

void GS_Game::CalculateComboBalls(const std::string& centerBall, std::vector<Ball*>& comboBalls,
                                  std::vector<Ball*>& icyBalls) {
    // Walks the linked balls with its own stack instead of recursion. The start ball is not added
    // up front; it enters the group when a neighbour of its colour leads back to it, so a lone
    // ball leaves the group empty.
    if (!mMap) return;
    Ball* start = mMap->GetBall(centerBall);
    if (!start) return;
    const EColorType color = start->mColorType;
    // Depth first, as the game has always searched: the order of the group follows it.
    struct Frame {
        // One level of the search: the neighbours of a ball and the next of them to visit.
        std::vector<std::string> ids;
        std::size_t next = 0;
    };
    std::vector<Frame> stack;
    stack.push_back({mMap->GetNeibourBalls(centerBall, false), 0});
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next >= f.ids.size()) {
            stack.pop_back();
            continue;
        }
        // The id is copied and the position moved on before anything else. The skips below then
        // cannot revisit it, and f is not used after the push_back at the end, which may move the
        // frames.
        const std::string nid = f.ids[f.next++];
        Ball* b = mMap->GetBall(nid);
        if (!b) continue;
        switch (b->mBallType) {
            case EBallType::Ice:
                // Ice beside the group is noted for thawing, whatever its colour, but the search
                // does not pass through it.
                icyBalls.push_back(b);
                continue;
            case EBallType::Stone:
            case EBallType::Bomb:
            case EBallType::IcyBomb:
            case EBallType::Zombie:
                continue;
            default:
                break;
        }
        if (b->mColorType != color) continue;
        // A ball enters the group once; without this check two neighbours would send the search
        // back and forth without end.
        if (std::find(comboBalls.begin(), comboBalls.end(), b) != comboBalls.end()) continue;
        comboBalls.push_back(b);
        stack.push_back({mMap->GetNeibourBalls(nid, false), 0});
    }
}

// The effect is held by handle and looked up after both waits, since it may be gone by then. The
// waits run either way, so the caller is held for 0.8 seconds; the last rise goes on after that.
Routine GS_Game::ComplimentMotion(ObjRef fx) {
    co_await WaitSeconds(0.5f);
    if (SceneObject* o = fx.Get()) Tween::MoveBy(*o, {0, 1, 0}, 0.4f, Ease::InBack);
    co_await WaitSeconds(0.3f);
    if (SceneObject* o = fx.Get()) Tween::MoveBy(*o, {0, 4.5f, 0}, 0.8f, Ease::Linear);
}

Routine GS_Game::ComboBalls(std::vector<Ball*> comboBalls, std::vector<Ball*> icyBalls,
                            std::function<void()> actionWhenFinish) {
    // The lists are taken by value because the routine outlives the call that started it. While
    // the flag is set, OnBallHitWall does not turn a wall contact into a loss.
    mAnimating = true;
    // Balls are named by address: a ball that left the board meanwhile is skipped.
    struct Ref {
        Ball* ball;
        int layer, phase, index;
    };
    auto refs = [](const std::vector<Ball*>& v) {
        std::vector<Ref> out;
        for (Ball* b : v) out.push_back({b, b->mLayer, b->mPhase, b->mIndex});
        return out;
    };
    // Slots are copied before the first wait, while the balls are still known to be on the board;
    // alive then asks whether that slot holds the same ball.
    const std::vector<Ref> group = refs(comboBalls), ice = refs(icyBalls);
    auto alive = [this](const Ref& r) { return mMap && mMap->GetBall(r.layer, r.phase, r.index) == r.ball; };
    co_await WaitSeconds(0.1f);
    SoundMgr::PlaySoundEffect("Combo", 0.1f);
    for (const Ref& r : group) {
        if (alive(r)) {
            PlayEffects::Show("Combo", r.ball->Object().Position() - Vec3{0, 0, 0.01f}, 1.0f);
            mMap->DeleteBall(*r.ball, true);
        }
        // The pause also follows a skipped ball, which keeps the rhythm of the burst even.
        if (GameConst::TIME_DESTROY_BALL_COMBO > 0) co_await WaitSeconds(GameConst::TIME_DESTROY_BALL_COMBO);
        else co_await NextFrame();
    }
    bool anyIce = false;
    for (const Ref& r : ice) {
        if (!alive(r)) continue;
        r.ball->SetIsIce(false);
        PlayEffects::Show("IceBreak", r.ball->Object().Position() - Vec3{0, 0, 0.01f}, 1.8f);
        anyIce = true;
    }
    if (anyIce) SoundMgr::PlaySoundEffect("IceBreak", 1.0f);
    int fallen = 0;
    if (mMap) {
        // Loose balls can be found only now, with the whole group gone. They are removed without
        // pauses and counted for the compliment.
        for (Ball* b : mMap->GetUnlinkedBalls()) {
            mMap->DeleteBall(*b, true);
            ++fallen;
        }
        // With no colour left to match, whatever remains is cleared too; those balls do not count
        // as fallen.
        if (mMap->GetBallsColorCount() == 0) mMap->DeleteAllBalls(true);
        // Counted after the clearing, since stars, score bar and fish must follow the final board.
        // The first star is what lets a later hit on the centre win.
        const int left = mMap->GetComboableBallCount();
        if (Logic()) {
            Logic()->UpdateStars(left);
            ScoreBar::SetBallCount(left);
            FishMgr::SetFishCount(Logic()->mCurStar);
        }
        if (Shooter::mInstance) Shooter::mInstance->UpdateQueueColors();
    }
    mLastShot.fallen = fallen;
    // A group of 4 that drops 5 loose balls makes 9, which is tier 0 and plays Compliment1; 12
    // reaches tier 1 and 20 tier 2. Fewer than 7 earn nothing.
    const int c = fallen + static_cast<int>(group.size());
    int tier = -1;
    if (c >= 20) tier = 2;
    else if (c >= 12) tier = 1;
    else if (c >= 7) tier = 0;
    if (tier >= 0) {
        SoundMgr::PlaySoundEffect("Compliment" + std::to_string(tier + 1), 1.0f);
        if (Logic()) ++Logic()->mComplimentCount[static_cast<std::size_t>(tier)];
        const Vec3 at = (Center() ? Center()->Position() : Vec3{}) + Vec3{0, 1, -1};
        ObjRef shown;
        if (SceneObject* fx = PlayEffects::Show("Compliment_" + std::to_string(tier + 1), at, 2.0f)) {
            // The full size is read before the effect is shrunk to a fifth, so the tween knows
            // where to grow back to.
            const Vec3 own = fx->LocalScale();
            fx->SetLocalScale(own * 0.2f);
            Tween::Scale(*fx, own, 0.3f, Ease::OutElastic);
            shown = fx->Ref();
        }
        // The turn ends only after the compliment's rise, effect or not: aiming waits for it.
        co_await ComplimentMotion(shown);
    }
    // The turn's end runs while mAnimating is still set, and the flag falls straight after it.
    if (actionWhenFinish) actionWhenFinish();
    mAnimating = false;
    co_await NextFrame();
}

Routine GS_Game::ShakeBall(Ball* ball, Vec3 shakeDirInLocalSpcace) {
    if (!ball || !mMap) co_return;
    const ObjRef ref = ball->Object().Ref();
    const int layer = ball->mLayer, phase = ball->mPhase, index = ball->mIndex;
    const Vec3 rest = ball->Object().LocalPosition();
    Vec3 p = rest;
    Vec3 u = Vec3{shakeDirInLocalSpcace.x, shakeDirInLocalSpcace.y, 0}.Normalized();
    // The first reach is half the offset but at least 0.05. An offset of (0.3, 0.4) has length
    // 0.5, so the ball turns at 0.25, then 0.15, then 0.09, shrinking by 0.6 until six turns are
    // done.
    float a = std::max(0.05f, 0.5f * shakeDirInLocalSpcace.Length());
    int reversals = 0;
    auto onBoard = [&] { return ref.Alive() && mMap && mMap->GetBall(layer, phase, index) == ball; };
    while (reversals < 6) {
        co_await NextFrame();
        // Checked after the wait and before the ball is touched: a ball burst or moved to another
        // slot during its shake is left alone.
        if (!onBoard()) co_return;
        p = p + u * 4.0f * Time::DeltaTime();
        if (Vec3::Distance(p, rest) >= a) {
            p = rest + u * a;
            u = -u;
            a *= 0.6f;
            ++reversals;
        }
        ball->Object().SetLocalPosition(p);
    }
    // The last turn ends off centre, so the ball is put back exactly where its slot had it.
    if (onBoard()) ball->Object().SetLocalPosition(rest);
}

void GS_Game::OnBallWillCollideEvent(const std::any&) {
    if (OwnedItems(GameConst::SPIN_GAME_ID) >= 1 && m_UseSpinTip) UseItemTip::ShowOn(*m_UseSpinTip.Get());
}

// --- turns ------------------------------------------------------------------------------------

void GS_Game::OnNewTurn() {
    if (!mMap) return;
    mMap->OnNewTurn();
    // On the first level, an empty board means the centre is the one target left, and the hand
    // points there.
    if (GameLogic::sLevelID == 1 && mMap->GetBallCount() == 0 && hand && Center()) {
        hand->SetPosition(Center()->Position());
        hand->SetActive(true);
    }
}

void GS_Game::AddPunishBallsAddFillShooter() {
    // A wave still in flight blocks the next one, and the queue is not refilled on this path
    // either.
    if (!mPunishBalls.empty()) return;
    SceneObject* center = Center();
    const std::vector<EColorType> colors = mMap ? mMap->GetBallsColorList() : std::vector<EColorType>{};
    int sent = 0;
    if (!colors.empty() && center) {
        static const std::uint32_t kWall = Layers::Mask({"Wall"});
        // A direction whose ray meets no wall costs an attempt, so the limit of 100 keeps the loop
        // finite and fewer balls than mAddBallCount may be sent. Colours come from those on the
        // board.
        for (int attempt = 0; attempt < 100 && static_cast<int>(mPunishBalls.size()) < mAddBallCount; ++attempt) {
            const EColorType color = colors[static_cast<std::size_t>(Random::Range(0, static_cast<int>(colors.size())))];
            const int angle = Random::Range(0, 360);
            const Vec2 d2 = Vec2{0, 1}.Rotated(static_cast<float>(angle));
            const Vec3 dir{d2.x, d2.y, 0};
            const Vec3 c = center->Position();
            rayOrigin = c;
            rayDirection = dir;
            const auto hit = Physics::Raycast(c.xy(), dir.xy(), 1000.0f, kWall);
            if (!hit) continue;
            // The ball starts at nine tenths of the way to the wall and flies back inward: with a
            // wall 10 units off it starts 9 units from the centre, clear of the wall itself.
            const Vec3 start = c + dir * (0.9f * hit->distance);
            const Vec3 flyDir = (c - start).Normalized();
            list = {start};
            listDirection = {flyDir};
            SceneObject* obj = CreateABallObj(EBallType::Color, color, start, "PunishBall");
            if (!obj) break;
            obj->SetLayer(Layers::FlyBall);
            Ball* ball = obj->Get<Ball>();
            if (ball) ball->mIsFlyBall = true;
            // A pooled ball has lost this component on landing, so it is normally added anew; one
            // that still has it is reused.
            PunishBall& pb = obj->Get<PunishBall>() ? *obj->Get<PunishBall>() : obj->Add<PunishBall>();
            pb.StartFly(start, flyDir, ball, [this](PunishBall& p, SceneObject* h) { OnPunishBallHitBall(p, h); });
            mPunishBalls.push_back(obj->Ref());
            ++sent;
        }
    }
    mLastShot.punished += sent;
    // The queue is filled even if no ball could be sent, or the player would have nothing to
    // shoot.
    if (Shooter::mInstance) Shooter::mInstance->FillQueue();
}

void GS_Game::OnPunishBallHitBall(PunishBall& punishBall, SceneObject* hitBall) {
    SceneObject& obj = punishBall.Object();
    // Without a hit ball, or with its slot taken, the punishment ball simply goes back to the
    // pool.
    if (hitBall && mMap) {
        const std::string id = mMap->GetBallIDByPosition(obj.Position());
        if (!id.empty() && !mMap->GetBall(id)) {
            int layer = 0, phase = 0, index = 0;
            GameMap::ParseBallID(id, layer, phase, index);
            const Ball* hb = hitBall->Get<Ball>();
            Ball* created = nullptr;
            if (hb && hb->mBallType == EBallType::Zombie)
                created = mMap->CreateANewBall(EBallType::Zombie, EColorType::Rand, layer, phase, index);
            else
                created = mMap->CreateANewBall(EBallType::Color,
                                               punishBall.mBall ? punishBall.mBall->mColorType : EColorType::Blue,
                                               layer, phase, index);
            if (created) {
                // The new ball must act as part of the board, so the flight flag and layer are set
                // back in case it came from the pool still marked as flying.
                created->mIsFlyBall = false;
                created->Object().SetLayer(Layers::Ball);
                if (SceneObject* c = Center()) {
                    // As with a shot, sharing the centre as parent makes the two local positions
                    // comparable for the shake.
                    obj.SetParent(c, true);
                    const Vec3 offset = created->Object().LocalPosition() - obj.LocalPosition();
                    StartRoutine(Object(), ShakeBall(created, offset));
                }
            }
        }
    }
    obj.SetLayer(Layers::Ball);
    // The handle leaves the list first, since a list that is not empty holds back the next wave.
    // After Remove the punishBall reference is dead, so the remaining steps use obj.
    std::erase(mPunishBalls, obj.Ref());
    obj.Remove<PunishBall>();
    obj.SetParent(nullptr, true);
    Pool::Return(obj);
}

Routine GS_Game::SpinRoutine(std::vector<Ball*> balls) {
    SceneObject* center = Center();
    if (!center) {
        // SpinWheel has already set the flag, so it must be cleared on this early way out too.
        mAnimating = false;
        co_return;
    }
    const ObjRef centerRef = center->Ref();
    PlayEffects::Show("Spin", center->Position() - Vec3{0, 0, 0.1f}, 5.0f);
    SoundMgr::PlaySoundEffect("UseSpinItem", 1.0f);
    // The centre's body takes the wheel's speed every frame, whatever the pushes gave it.
    auto give = [&centerRef](Vec3 v) {
        if (RigidBody* body = BodyOf(centerRef.Get())) body->SetAngularVelocity(v);
    };
    Vec3 w = BodyOf(center) ? BodyOf(center)->AngularVelocity() : Vec3{};
    w.z = 1;
    // The speed grows by 7 percent a frame from 1 and passes 50 after 58 frames; the length of the
    // run-up depends on the frame rate, not on seconds.
    while (w.z < 50) {
        w.z *= 1.07f;
        give(w);
        co_await NextFrame();
    }
    struct Ref {
        Ball* ball;
        int layer, phase, index;
    };
    std::vector<Ref> refs;
    for (Ball* b : balls) refs.push_back({b, b->mLayer, b->mPhase, b->mIndex});
    // The balls go at top speed, and those whose slot holds another ball by now are left out.
    for (const Ref& r : refs)
        if (mMap && mMap->GetBall(r.layer, r.phase, r.index) == r.ball) mMap->DeleteBall(*r.ball, true);
    // Losing 3 percent a frame, the wheel needs about 205 frames to fall to 0.1, and is then
    // stopped outright because the product would not reach zero.
    while (w.z > 0.1f) {
        w.z *= 0.97f;
        give(w);
        co_await NextFrame();
    }
    w.z = 0;
    give(w);
    co_await NextFrame();
    mAnimating = false;
}

void GS_Game::SpinWheel() {
    if (!mMap) return;
    // Set before the routine starts, so balls swung against a wall by the wheel do not lose the
    // level.
    mAnimating = true;
    StartRoutine(Object(), SpinRoutine(mMap->FindSpinLosingBalls()));
}


}  // namespace rs
