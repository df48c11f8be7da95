/*
 * Decides what becomes of a shot when it touches a wall, the centre or a board ball. The flying
 * ball itself does not join the board: a new ball is created in the slot at its position, and the
 * flying one goes back to its pool. A handler first fetches the current flying ball and returns if
 * there is none, records the outcome in mLastShot, and, when the shot is over, counts it in
 * mShotsResolved and ends the turn. Up to four wall contacts leave the ball in flight, and a bomb
 * hands over to OnGameLose with the ball still out.
 */
#include "play/GS_Game.h"

// What the flying ball meets: a wall, the centre or a board ball.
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

// --- flying ball ------------------------------------------------------------------------------

namespace {

// One body for every ball taken from a pool for the field: free of any parent, moving itself,
// at the centre's scale, upright, and of the asked kind (a random colour drawn here).
SceneObject* TakeFieldBall(const char* templateName, EBallType ballType, EColorType colortype, Vec3 pos,
                           const std::string& name, const SceneObject* centre) {
    SceneObject* obj = Pool::Take(templateName);
    if (!obj) {
        Log::Error(std::string("GS_Game:No template ") + templateName);
        return nullptr;
    }
    obj->SetParent(nullptr);
    BallPhysics::MakeSelfMoving(*obj, GameMap::BallDiameter() * 0.5f);
    obj->SetName(name);
    obj->SetPosition(pos);
    // Board balls are sized with the centre, so a ball in the open field needs the same scale to
    // match them.
    if (centre) obj->SetLocalScale(centre->LocalScale());
    // A pooled ball may come back turned with the cluster it hung on.
    obj->SetLocalEuler({0, 0, 0});
    // Rand is replaced before SetBallType, so the ball is given a definite colour that later
    // matching can compare.
    if (colortype == EColorType::Rand) colortype = static_cast<EColorType>(Random::Range(1, 11));
    if (Ball* b = obj->Get<Ball>()) b->SetBallType(ballType, colortype);
    return obj;
}

// Where a shot flying along `dir` and now at `flyPos` first touched the centre: the point on its
// path one ball radius outside the centre ball. The step that met the centre may have carried
// the ball deep inside it, where no slot lies.
Vec3 CentreTouchPoint(const SceneObject& centre, Vec3 flyPos, Vec3 dir, float flyRadius) {
    // Solves for the distance t back along the flight at which the ball is exactly reach away from
    // the centre; t is wd plus the root of disc. With the centre at the origin, reach 1, flight
    // straight up and the ball at (0, -0.2), wd is -0.2, disc is 1 and t is 0.8, which puts the
    // touch at (0, -1).
    const Vec3 c = centre.Position();
    const float reach = BallPhysics::ColliderRadius(centre) * centre.LossyScale().x + flyRadius;
    const Vec3 w{flyPos.x - c.x, flyPos.y - c.y, 0};
    const Vec3 d = Vec3{dir.x, dir.y, 0}.Normalized();
    const float wd = Vec3::Dot(w, d);
    const float disc = wd * wd - Vec3::Dot(w, w) + reach * reach;
    Vec3 at;
    if (disc >= 0 && d.Length() > 0) {
        // Back along the flight to where the distance to the centre is `reach`.
        at = flyPos - d * (wd + std::sqrt(disc));
    } else {
        // The line of flight misses the circle or there is no direction. The point is then taken
        // straight out from the centre through the ball, or against the flight if the ball sits
        // exactly on the centre.
        const Vec3 out = w.Length() > 0 ? w.Normalized() : -d;
        at = c + out * reach;
    }
    at.z = flyPos.z;
    return at;
}

}  // namespace

SceneObject* GS_Game::CreateAFlyBallObj(EBallType ballType, EColorType colortype, Vec3 pos, const std::string& name) {
    return TakeFieldBall("BallPrefabs/FlyBall", ballType, colortype, pos, name, mInstance ? mInstance->Center() : nullptr);
}

SceneObject* GS_Game::CreateABallObj(EBallType ballType, EColorType colortype, Vec3 pos, const std::string& ballname) {
    return TakeFieldBall("BallPrefabs/Ball", ballType, colortype, pos, ballname, mInstance ? mInstance->Center() : nullptr);
}

void GS_Game::ReturnFlyBall() {
    if (FlyBall* fly = CurrentFlyBall()) {
        // However the flight ended, its trail fades on its own: the pooled ball keeps none.
        fly->DetachTail();
        fly->mVelocity = {};
        // After a hit on a ball the shot hangs on the centre; it must leave that parent, or it
        // would go to the pool as part of the turning cluster.
        fly->Object().SetParent(nullptr, true);
        Pool::Return(fly->Object());
    }
    mFlyBall = {};
}

void GS_Game::EndTurnWithoutBurst() {
    // While balls are queued a miss just moves the queue on; once it is empty the miss brings the
    // punishment wave, which also refills the shooter.
    if (Shooter::QueueCount() > 0) Shooter::mInstance->PushQueue(0);
    else AddPunishBallsAddFillShooter();
}

void GS_Game::OnFlyballHitWall(SceneObject& hitWall, int count) {
    FlyBall* fly = CurrentFlyBall();
    if (!fly) return;
    mLastShot.walls = count;
    // The fifth contact ends the shot. It is no ordinary miss: the queue gets new colours instead
    // of being pushed, and no punishment wave is sent.
    if (count > 4) {
        mLastShot.hit = "Wall5";
        ReturnFlyBall();
        ++mShotsResolved;
        if (Shooter::mInstance) Shooter::mInstance->ResetQueueColors();
        OnNewTurn();
        return;
    }
    // Walls are told apart by a part of their name in any letter case: one with "top" or "bottom"
    // flips the vertical speed, one with "left" or "right" the horizontal. The cast to unsigned
    // char is needed because tolower is undefined for negative values.
    std::string name = hitWall.Name();
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name.find("bottom") != std::string::npos || name.find("top") != std::string::npos)
        fly->mVelocity.y = -fly->mVelocity.y;
    else if (name.find("left") != std::string::npos || name.find("right") != std::string::npos)
        fly->mVelocity.x = -fly->mVelocity.x;
}

void GS_Game::OnFlyballHitCenter(SceneObject& center, Vec3 flyDir) {
    FlyBall* fly = CurrentFlyBall();
    if (!fly || !mMap) return;
    mLastShot.hit = "Center";
    // The centre can be broken once a burst has brought at least one star through UpdateStars. The
    // ball is returned before OnGameWin, so the win finds no flight left.
    if (Logic() && Logic()->mCurStar > 0) {
        ReturnFlyBall();
        ++mShotsResolved;
        SoundMgr::PlaySoundEffect("CenterBreak", 0.5f);
        HideAim();
        OnGameWin();
        return;
    }
    // No burst yet: the shot stays by the centre like a plain ball.
    const Vec3 touch = CentreTouchPoint(center, fly->Object().Position(), flyDir, 0.5f * fly->num);
    // An empty id or an occupied slot places nothing, but the shot still counts as resolved and
    // ends the turn.
    const std::string id = mMap->GetBallIDByPosition(touch);
    if (!id.empty() && !mMap->GetBall(id)) {
        int layer = 0, phase = 0, index = 0;
        GameMap::ParseBallID(id, layer, phase, index);
        const EColorType color = fly->mBall ? fly->mBall->mColorType : EColorType::Blue;
        mMap->CreateANewBall(EBallType::Color, color, layer, phase, index);
        mLastShot.slot = id;
    }
    ReturnFlyBall();
    ++mShotsResolved;
    EndTurnWithoutBurst();
    OnNewTurn();
}

void GS_Game::OnFlyBallHitBall(SceneObject& hitBall, Vec3 hitDir) {
    FlyBall* fly = CurrentFlyBall();
    if (!fly || !mMap) return;
    Log::Info("Hit Ball");
    Ball* hit = hitBall.Get<Ball>();
    if (!hit) return;
    // Type and place are copied at impact because an icy bomb is turned into a plain ball further
    // down, while later steps still ask what was hit.
    const EBallType hitType = hit->mBallType;
    const Vec3 hitPos = hitBall.Position();
    if (hitType == EBallType::Bomb) {
        mLastShot.hit = "Bomb";
        PlayEffects::Show("HitBomb", hitPos - Vec3{0, 0, 0.01f}, 1.0f);
        // The ball is not returned here: OnGameLose stops it where it is, and UseSpinToContinue
        // takes it back if the player goes on.
        ++mShotsResolved;
        OnGameLose("HitBomb");
        return;
    }
    mLastShot.hit = "Ball";
    SceneObject& flyObj = fly->Object();
    const std::string id = mMap->GetBallIDByPosition(flyObj.Position());
    Ball* created = nullptr;
    if (!id.empty() && !mMap->GetBall(id)) {
        int layer = 0, phase = 0, index = 0;
        GameMap::ParseBallID(id, layer, phase, index);
        // A zombie spreads: the shot that hits it becomes another zombie instead of keeping its
        // own colour.
        if (hitType == EBallType::Zombie)
            created = mMap->CreateANewBall(EBallType::Zombie, EColorType::Rand, layer, phase, index);
        else
            created = mMap->CreateANewBall(EBallType::Color, fly->mBall ? fly->mBall->mColorType : EColorType::Blue,
                                           layer, phase, index);
    } else {
        const Vec3 p = flyObj.Position();
        // A shot whose stopping place has no free slot just goes; that is play, not a fault.
        Log::Info("(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + "):" + id +
                   " ---Hit ball:" + hitBall.Name());
    }
    if (created) {
        mLastShot.slot = id;
        if (SceneObject* c = Center()) {
            // Hanging the flying ball on the centre puts both local positions in the same space.
            // Their difference is the way from where the shot stopped to its slot, and it sets the
            // direction and size of the shake.
            flyObj.SetParent(c, true);
            const Vec3 offset = created->Object().LocalPosition() - flyObj.LocalPosition();
            StartRoutine(Object(), ShakeBall(created, offset));
        }
    }
    // Push the cluster; a nearly empty board turns harder.
    const int n = mMap->GetBallCount();
    // With 40 balls at the start and 10 now, ratio is 0.25 and 0.5 / 0.25 gives 2, so m is 2
    // unless the base force is larger. The new ball is already counted in n. An empty board falls
    // back to the base force, which avoids dividing by zero.
    const int initial = Logic() ? Logic()->mInitialBallCount : 10;
    const float ratio = initial > 0 ? static_cast<float>(n) / static_cast<float>(initial) : 1.0f;
    const float m = ratio > 0 ? std::max(GameConst::FORCE_BALL_COLLISION, 0.5f / ratio) : GameConst::FORCE_BALL_COLLISION;
    PushCenter(hitDir.Normalized() * 0.5f * m, hitPos);

    ++mHitBallSfxIndex;
    SoundMgr::PlaySoundEffect("BallHit" + std::to_string(mHitBallSfxIndex), 0.1f);
    // The sounds climb from BallHit1 to BallHit7 and start over; a burst also resets them.
    if (mHitBallSfxIndex == 7) mHitBallSfxIndex = 0;

    // This runs before the group search, so neighbours frozen now stay out of the burst, while the
    // bomb, now a plain ball of its own colour, may join it.
    if (hitType == EBallType::IcyBomb) {
        for (const std::string& nid : mMap->GetNeibourBalls(hit->mLayer, hit->mPhase, hit->mIndex, false))
            if (Ball* nb = mMap->GetBall(nid); nb && nb->mBallType == EBallType::Color) nb->SetIsIce(true);
        PlayEffects::Show("IcyBombExplode", hitPos - Vec3{0, 0, 0.01f}, 1.0f);
        hit->SetBallType(EBallType::Color, hit->mColorType);
        SoundMgr::PlaySoundEffect("IcyBomb", 1.0f);
    }

    std::vector<Ball*> combo, icy;
    if (hitType != EBallType::Zombie) CalculateComboBalls(id, combo, icy);
    // The search reaches the new ball again through a matching neighbour, so the group normally
    // includes it: the shot plus two linked balls of its colour make 3 and burst.
    if (combo.size() > 2) {
        mLastShot.burst = static_cast<int>(combo.size());
        // The turn ends in the routine's callback, after the burst has played; calling OnNewTurn
        // here as well would end it twice.
        StartRoutine(Object(), ComboBalls(std::move(combo), std::move(icy), [this] { OnNewTurn(); }));
        if (Shooter::mInstance) Shooter::mInstance->PushQueue(1);
        mHitBallSfxIndex = 0;
    } else {
        EndTurnWithoutBurst();
        PlayEffects::Show("HitBallNoCombo", flyObj.Position(), 1.0f);
        HideAim();
        OnNewTurn();
    }
    // The ice breaks after the search, so a frozen ball that is hit does not burst with this same
    // shot. Its slot is checked again because the turn's end above may have changed the board.
    if (hit->mBallType == EBallType::Ice && mMap->GetBall(hit->mLayer, hit->mPhase, hit->mIndex) == hit) {
        hit->SetIsIce(false);
        PlayEffects::Show("IceBreak", hitPos - Vec3{0, 0, 0.01f}, 2.0f);
        SoundMgr::PlaySoundEffect("IceBreak", 1.0f);
    }
    // The return comes last because flyObj is still read for the effect above.
    ReturnFlyBall();
    ++mShotsResolved;
}


}  // namespace rs
