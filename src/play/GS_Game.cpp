/*
 * Runs a level from loading its board to each shot. Entering the state builds the map, hands its
 * counts and colours to the shooter and score bar, and shows the level's tips. Every frame, Update
 * first drops dead handles, then reads touch, then keys, and last watches the ball in flight. Both
 * kinds of input end in ShootToward, which keeps the flying ball's handle; while that ball is
 * active, no other shot starts. The result of a hit comes back through the FlyBall delegate.
 */
#include "play/GS_Game.h"

// Life cycle, board loading, tips, aiming input, items and buttons of the playing state.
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
#include "platform/ui/UiFocus.h"
#include "controls/InputMgr.h"
#include "events/EventMgr.h"
#include "play/FlyBall.h"
#include "play/GameLogic.h"
#include "play/PlayEffects.h"
#include "play/PunishBall.h"
#include "play/Shooter.h"
#include "play/Walls.h"
#include "play/sim/PlayStatus.h"
#include "progress/GameConst.h"
#include "progress/GlobalData.h"
#include "progress/GuideMgr.h"
#include "progress/ItemMgr.h"
#include "progress/UnlockMgr.h"
#include "services/AdsManager.h"
#include "play/ui/LevelInterface.h"
#include "play/ui/ScoreBar.h"
#include "play/ui/UseItemTip.h"

#include "play/GS_GameParts.h"

namespace rs {

using namespace gs_game;

// --- life cycle -------------------------------------------------------------------------------

void GS_Game::OnCreate() {
    mInstance = this;
    ItemMgr::SetPlayState(this);
}

void GS_Game::OnDestroy() {
    // Cleared only if still its own, so destroying an old state after a new one was created leaves
    // the new one registered.
    if (mInstance == this) mInstance = nullptr;
    if (ItemMgr::PlayState() == this) ItemMgr::SetPlayState(nullptr);
}

void GS_Game::OnShow() {
    // Each handler added here is removed in OnHide with the same object and method; keep the two
    // lists in step, or events would reach a hidden state.
    EventMgr::AddEventHandler("BallHitWall", EventCallBack::Of(this, &GS_Game::OnBallHitWall));
    EventMgr::AddEventHandler("AddStar", EventCallBack::Of(this, &GS_Game::OnAddStar));
    EventMgr::AddEventHandler("BallWillCollide", EventCallBack::Of(this, &GS_Game::OnBallWillCollideEvent));
    if (m_UpPanelUI) m_UpPanelUI->SetActive(true);
    if (m_DownPanelUI) m_DownPanelUI->SetActive(true);
    AdsManager::ShowBanner();
}

void GS_Game::OnHide() {
    EventMgr::RemoveEventHandler("BallHitWall", EventCallBack::Of(this, &GS_Game::OnBallHitWall));
    EventMgr::RemoveEventHandler("AddStar", EventCallBack::Of(this, &GS_Game::OnAddStar));
    EventMgr::RemoveEventHandler("BallWillCollide", EventCallBack::Of(this, &GS_Game::OnBallWillCollideEvent));
    if (m_UpPanelUI) m_UpPanelUI->SetActive(false);
    if (m_DownPanelUI) m_DownPanelUI->SetActive(false);
    // Routines of this object stopped; a burst or spin that was cut short no longer blocks input.
    mAnimating = false;
}

void GS_Game::OnStateEnter(const std::string& param) {
    // Continuing with a spin returns before LoadMap, so the board in play isn't replaced by a
    // fresh one.
    if (param == kUseSpinToContinue) {
        UseSpinToContinue();
        return;
    }
    LoadMap();
    ShowLevelTips();
}

void GS_Game::OnStateExit(const std::string&) {}

SceneObject* GS_Game::Center() const {
    return mMap ? mMap->GetCenter() : nullptr;
}

FlyBall* GS_Game::CurrentFlyBall() const {
    SceneObject* obj = mFlyBall.Get();
    // An inactive ball counts as no ball, even while its handle is still alive.
    return obj && obj->ActiveInHierarchy() ? obj->Get<FlyBall>() : nullptr;
}

// --- board loading ----------------------------------------------------------------------------

void GS_Game::LoadMap() {
    Log::Info("Mapname: " + std::to_string(GameLogic::sLevelID));
    SceneObject& mapObj = World::Create("GameMap");
    mapObj.SetPosition({0, 0, 0});
    mMap = &mapObj.Add<GameMap>();
    // mMap is a plain pointer; this handle is how Update notices that the board was destroyed.
    mMapObj = mapObj.Ref();
    mMap->LoadMap(std::to_string(GameLogic::sLevelID));
    mLoaded = true;
    // The counts exist only after the map has loaded, so this and the shooter's setup must follow
    // LoadMap.
    GameLogic::SetMapBallCount(mMap->GetComboableBallCount());
    ScoreBar::SetMaxBallCount(mMap->GetComboableBallCount());
    if (Shooter* shooter = Shooter::mInstance) {
        shooter->SetGameMap(mMap);
        shooter->SetBallMaxLength(mMap->numberMaxBall);
        shooter->LoadFirstBall(mMap->colorStarting);
    }
    SceneObject* center = Center();
    if (center) {
        FishMgr::OnMapLoaded(*center);
        const float r = Random::Range(3.0f, 5.0f);
        // A push to the right, one unit above the origin, starts a centre at the origin turning
        // clockwise, at a slightly different speed each time.
        PushCenter({r, 0, 0}, {0, 1, 0});
    }
    const int level = GameLogic::sLevelID;
    // Offered to players who own a laser and are still within their first 30 passed levels, on
    // boards with more than five layers from level 6 on.
    if (OwnedItems(GameConst::LASER_GAME_ID) >= 1 && level > 5 && UnlockMgr::IsUnlocked(7) &&
        GlobalData::sCurPassedLevel <= 30 && mMap->maxLayer > 5)
        StartRoutine(Object(), ShowLaserTipLater());
    if (level == 2) GuideMgr::ShowGuide("引导-消除所有球提示");
    mAddBallCount = mMap->numberBallPunish;
}

void GS_Game::PushCenter(Vec3 force, Vec3 at) {
    // A force for one step: the body turns about its fixed centre, slowed by its angular drag.
    if (RigidBody* body = BodyOf(Center())) body->AddForceAtPosition(force.xy(), at.xy());
}

Routine GS_Game::ShowLaserTipLater() {
    co_await WaitSeconds(1.0f);
    // Tested after the wait, since the tip's object may have gone during that second.
    if (m_UseLaserTip) UseItemTip::ShowOn(*m_UseLaserTip.Get());
}

Routine GS_Game::ShowHandLater() {
    co_await WaitSeconds(2.0f);
    if (hand) {
        hand->SetPosition({0, -1.2f, 0});
        hand->SetActive(true);
    }
}

void GS_Game::ShowLevelTips() {
    struct ItemGuide {
        int level;
        const char* title;
        const char* text;
        std::string picture;
    };
    const int level = GameLogic::sLevelID;
    // The first level gets the pointing hand in place of an item guide.
    if (level == 1) {
        StartRoutine(Object(), ShowHandLater());
        return;
    }
    const ItemGuide guides[] = {
        {8, "ITEM LASER", "Laser can help to aim. It would be easier for 3 stars",
         ItemMgr::GetItemBigIcon(GameConst::LASER_GAME_ID)},
        {9, "SUPER SPIN", "Spin the wheel and remove some outside balls.",
         ItemMgr::GetItemBigIcon(GameConst::SPIN_GAME_ID)},
        {34, "ICE BALL", "Removed by shooting it or making a match next to it", "Balls/Ice"},
        {45, "STONE", "Removed by dropping it", "Balls/Stone"},
        {56, "BOMB", "Danger! Try not to hit this ball", "Balls/Bomb"},
        {89, "POISON BALL", "Poisoning everything it touches. Removed by dropping it", "Balls/Zombie"},
    };
    // Each level occurs once in the table, so at most one guide opens; level 10, for example,
    // shows none.
    for (const ItemGuide& g : guides)
        if (g.level == level) GuideMgr::ShowGuideItem(g.title, g.text, g.picture);
}

// --- input ------------------------------------------------------------------------------------

bool GS_Game::CanShoot() const {
    // The full test for a key shot. Touch input checks its own conditions, and ShootToward itself
    // checks just for a shooter and a ball already in flight.
    return mMap && !CurrentFlyBall() && mPunishBalls.empty() && !mAnimating && !HasResult() && Shooter::mInstance &&
           !Shooter::mInstance->mAnimating && Shooter::QueueCount() > 0;
}

void GS_Game::HideAim() {
    if (Shooter::mInstance) Shooter::mInstance->ShowShootingLine(false);
}

FlyBall* GS_Game::ShootToward(Vec3 worldPoint) {
    if (!Shooter::mInstance || CurrentFlyBall()) return nullptr;
    // The board lies in the plane z = 0, so the camera's depth is dropped from the target.
    worldPoint.z = 0;
    FlyBall* fly = Shooter::mInstance->ShootABall(worldPoint, this);
    // The counters and the last shot's record change only if the shooter really released a ball.
    if (fly) {
        // The keys carry on from wherever the last shot went.
        const Vec3 from = Shooter::mInstance->LaunchPoint();
        // x comes before y so that the angle is measured from straight up, positive to the right:
        // a target at (1, 1) from the launch point gives 45, one at (-1, 1) gives -45.
        const float aim = std::atan2(worldPoint.x - from.x, worldPoint.y - from.y) * 180.0f / 3.14159265f;
        mKeyAim = std::clamp(aim, -kKeyAimLimit, kKeyAimLimit);
        mKeyAiming = false;
        mFlyBall = fly->Object().Ref();
        ++mShotsFired;
        mLastShot = {};
    }
    return fly;
}

void GS_Game::UpdateShootingInput() {
    if (!mMap || CurrentFlyBall() || !mPunishBalls.empty() || mAnimating) return;
    Shooter* shooter = Shooter::mInstance;
    if (!shooter) return;
    // Being over the interface drops the aim but doesn't return, because the touch below must
    // still be read to keep track of its press id.
    if (Input::IsPointerOverUI() || HasResult()) {
        mIsMouseDown = false;
        HideAim();
    }
    if (Input::TouchCount() == 0) return;
    // Further fingers are ignored; the first touch alone aims and shoots.
    const Touch& t = Input::GetTouch(0);
    const bool overUi = Input::IsPointerOverUI(t.fingerId);
    if (HasResult()) return;
    switch (t.phase) {
        case TouchPhase::Began:
            if (!mIsMouseDown && !overUi) {
                mIsMouseDown = true;
                mKeyAiming = false;
                shooter->ShowShootingLine(true);
                shooter->UpdateShootingLine(t.position);
            }
            // Noted even when the press began on the interface, so that lifting the finger isn't
            // mistaken below for a tap whose beginning was missed.
            mBeganPress = t.pressId;
            break;
        case TouchPhase::Ended:
            HideAim();
            // Put down and lifted between two frames (its Began never read): a tap, shot like any
            // lifted finger, once.
            if (t.pressId != mBeganPress && t.pressId != mEndedPress && !overUi) mIsMouseDown = true;
            // Remembered so that the same ended touch, read again in a later frame, doesn't shoot
            // twice.
            mEndedPress = t.pressId;
            if (mIsMouseDown) {
                mIsMouseDown = false;
                // Lifting the finger over the interface gives the shot up.
                if (!overUi && !CurrentFlyBall()) {
                    if (Camera* cam = Camera::Main()) ShootToward(cam->ScreenToWorldPoint({t.position.x, t.position.y, 0}));
                }
            }
            break;
        case TouchPhase::Moved:
            if (mIsMouseDown) {
                // Sliding onto the interface cancels the aim for good; sliding back doesn't resume
                // it, as that takes a new press.
                if (overUi) {
                    mIsMouseDown = false;
                    HideAim();
                } else {
                    shooter->UpdateShootingLine(t.position);
                }
            }
            break;
        default:
            break;
    }
}

void GS_Game::UpdateKeyInput(float dt) {
    Shooter* shooter = Shooter::mInstance;
    // A finger that is aiming has priority over the keys.
    if (!shooter || !CanShoot() || mIsMouseDown) return;
    // A panel or the level's menu is open: the arrows and Return are the interface's.
    if (UiFocus::HasCandidates()) return;
    const float axis = InputMgr::GetAxis("Horizontal");
    if (axis != 0.0f) {
        const float rate = InputMgr::GetButton("Fine") ? kKeyAimFineRate : kKeyAimRate;
        // Scaled by dt, so the aim turns equally fast at any frame rate, and held within the limit
        // on both sides.
        mKeyAim = std::clamp(mKeyAim + axis * rate * dt, -kKeyAimLimit, kKeyAimLimit);
        // The line is switched on at the first turn; mKeyAiming then stays set until a shot or a
        // new touch clears it.
        if (!mKeyAiming) shooter->ShowShootingLine(true);
        mKeyAiming = true;
    }
    if (mKeyAiming) shooter->UpdateShootingLineToward(AimTarget(mKeyAim));
    // Firing needs no turning first: mKeyAim still holds the angle of the last shot, so Fire alone
    // repeats it.
    if (InputMgr::GetButtonDown("Fire")) {
        HideAim();
        ShootToward(AimTarget(mKeyAim));
    }
}

void GS_Game::Update(float dt) {
    // Handles that read as gone: the board destroyed, punishment balls pooled by someone else.
    if (mMap && !mMapObj.Alive()) mMap = nullptr;
    // Done before the input is read, since a dead handle left in the list would keep blocking
    // shots.
    std::erase_if(mPunishBalls, [](const ObjRef& r) { return !r.Alive(); });
    // Touch goes first. A shot it makes leaves a ball in flight, and CanShoot then keeps the keys
    // from firing another in the same frame.
    UpdateShootingInput();
    if (!HasResult()) UpdateKeyInput(dt);
    // A ball that somehow left the field is given up after 5 s.
    FlyBall* fly = CurrentFlyBall();
    if (!fly) return;
    const Vec3 p = fly->Object().Position();
    SceneBg::SetFlyBallPosStatic(p);
    // Flight time alone doesn't end a shot; the ball must also be outside the walls, so one still
    // bouncing between them after 5 s flies on.
    if (fly->mFlyTime <= 5.0f || !m_Walls) return;
    const auto y = [](SceneObject* o) { return o ? o->Position().y : 0.0f; };
    const auto x = [](SceneObject* o) { return o ? o->Position().x : 0.0f; };
    // Lost means more than 5 units beyond a wall's position: with the top wall at y 6, the ball
    // must be above 11. A wall that isn't set is left out of the test.
    const bool lost = (m_Walls->m_TopWall && p.y > y(m_Walls->m_TopWall) + 5) ||
                      (m_Walls->m_BottomWall && p.y < y(m_Walls->m_BottomWall) - 5) ||
                      (m_Walls->m_RightWall && p.x > x(m_Walls->m_RightWall) + 5) ||
                      (m_Walls->m_LeftWall && p.x < x(m_Walls->m_LeftWall) - 5);
    if (!lost) return;
    Log::Warning("GS_Game:Flying ball lost beyond the walls");
    mLastShot.hit = "Lost";
    ReturnFlyBall();
    // A lost ball still counts as a resolved shot, so it closes the one counted in ShootToward.
    ++mShotsResolved;
    // The turn moves on as after a normal shot: the queue advances if it still has balls,
    // otherwise punishment balls come and the shooter is refilled.
    if (Shooter::QueueCount() > 0) Shooter::mInstance->PushQueue(0);
    else AddPunishBallsAddFillShooter();
}


// --- items ------------------------------------------------------------------------------------

void GS_Game::SetShootingLineReflection(bool on) {
    // Has no effect while there is no shooter; the setting is not kept for a later one.
    if (Shooter::mInstance) Shooter::mInstance->SetShootingLineReflection(on);
}

void GS_Game::ShowLaserObject() {
    if (objectLaser) objectLaser->SetActive(true);
}

// --- buttons ----------------------------------------------------------------------------------

void GS_Game::OnReturnBtn() { LevelButtons::OnReturnBtn(); }

void GS_Game::OnShopBtn() { LevelButtons::OnShopBtn(); }

void GS_Game::OnShareBtn() { LevelButtons::OnShareBtn(); }

}  // namespace rs
