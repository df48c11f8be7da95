#include "play/GS_Game.h"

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
#include "tasks/TaskEvents.h"

namespace rs {

namespace {
GameLogic* Logic() { return GameLogic::mInstance; }
bool HasResult() { return Logic() && Logic()->mGameResult != EGameResult::NotYet; }
RigidBody* BodyOf(SceneObject* obj) { return obj ? obj->Get<RigidBody>() : nullptr; }
void FreezeTurn(SceneObject* centre, bool freeze) {
    if (RigidBody* body = BodyOf(centre)) body->FreezeRotation(freeze);
}
int OwnedItems(int id) { return ItemMgr::mInstance ? ItemMgr::mInstance->GetItemCnt(id) : 0; }
}  // namespace

// --- life cycle -------------------------------------------------------------------------------

void GS_Game::OnCreate() {
    mInstance = this;
    ItemMgr::SetPlayState(this);
}

void GS_Game::OnDestroy() {
    if (mInstance == this) mInstance = nullptr;
    if (ItemMgr::PlayState() == this) ItemMgr::SetPlayState(nullptr);
}

void GS_Game::OnShow() {
    EventMgr::AddEventHandler("BallHitWall", EventCallBack::Of(this, &GS_Game::OnBallHitWall));
    EventMgr::AddEventHandler("AddStar", EventCallBack::Of(this, &GS_Game::OnAddStar));
    EventMgr::AddEventHandler("BallWillCollide", EventCallBack::Of(this, &GS_Game::OnBallWillCollideEvent));
    if (m_UpPanelUI) m_UpPanelUI->SetActive(true);
    if (m_DownPanelUI) m_DownPanelUI->SetActive(true);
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
    if (!mFlyBall) return nullptr;
    return mFlyBall->Object().ActiveInHierarchy() ? mFlyBall : nullptr;
}

// --- board loading ----------------------------------------------------------------------------

void GS_Game::LoadMap() {
    Log::Info("Mapname: " + std::to_string(GameLogic::sLevelID));
    SceneObject& mapObj = World::Create("GameMap");
    mapObj.SetPosition({0, 0, 0});
    mMap = &mapObj.Add<GameMap>();
    mMap->LoadMap(std::to_string(GameLogic::sLevelID));
    mLoaded = true;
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
        PushCenter({r, 0, 0}, {0, 1, 0});
    }
    const int level = GameLogic::sLevelID;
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
    for (const ItemGuide& g : guides)
        if (g.level == level) GuideMgr::ShowGuideItem(g.title, g.text, g.picture);
}

// --- input ------------------------------------------------------------------------------------

bool GS_Game::CanShoot() const {
    return mMap && !CurrentFlyBall() && mPunishBalls.empty() && !mAnimating && !HasResult() && Shooter::mInstance &&
           !Shooter::mInstance->mAnimating && Shooter::QueueCount() > 0;
}

void GS_Game::HideAim() {
    if (Shooter::mInstance) Shooter::mInstance->ShowShootingLine(false);
}

FlyBall* GS_Game::ShootToward(Vec3 worldPoint) {
    if (!Shooter::mInstance || CurrentFlyBall()) return nullptr;
    worldPoint.z = 0;
    FlyBall* fly = Shooter::mInstance->ShootABall(worldPoint, this);
    if (fly) {
        mFlyBall = fly;
        ++mShotsFired;
        mLastShot = {};
    }
    return fly;
}

void GS_Game::UpdateShootingInput() {
    if (!mMap || CurrentFlyBall() || !mPunishBalls.empty() || mAnimating) return;
    Shooter* shooter = Shooter::mInstance;
    if (!shooter) return;
    if (Input::IsPointerOverUI() || HasResult()) {
        mIsMouseDown = false;
        HideAim();
    }
    if (Input::TouchCount() == 0) return;
    const Touch& t = Input::GetTouch(0);
    const bool overUi = Input::IsPointerOverUI(t.fingerId);
    if (HasResult()) return;
    switch (t.phase) {
        case TouchPhase::Began:
            if (!mIsMouseDown && !overUi) {
                mIsMouseDown = true;
                shooter->ShowShootingLine(true);
                shooter->UpdateShootingLine(t.position);
            }
            break;
        case TouchPhase::Ended:
            HideAim();
            if (mIsMouseDown) {
                mIsMouseDown = false;
                if (!overUi && !CurrentFlyBall()) {
                    if (Camera* cam = Camera::Main()) ShootToward(cam->ScreenToWorldPoint({t.position.x, t.position.y, 0}));
                }
            }
            break;
        case TouchPhase::Moved:
            if (mIsMouseDown) {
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

void GS_Game::Update(float) {
    UpdateShootingInput();
    // A ball that somehow left the field is given up after 5 s.
    FlyBall* fly = CurrentFlyBall();
    if (!fly) return;
    const Vec3 p = fly->Object().Position();
    SceneBg::SetFlyBallPosStatic(p);
    if (fly->mFlyTime <= 5.0f || !m_Walls) return;
    const auto y = [](SceneObject* o) { return o ? o->Position().y : 0.0f; };
    const auto x = [](SceneObject* o) { return o ? o->Position().x : 0.0f; };
    const bool lost = (m_Walls->m_TopWall && p.y > y(m_Walls->m_TopWall) + 5) ||
                      (m_Walls->m_BottomWall && p.y < y(m_Walls->m_BottomWall) - 5) ||
                      (m_Walls->m_RightWall && p.x > x(m_Walls->m_RightWall) + 5) ||
                      (m_Walls->m_LeftWall && p.x < x(m_Walls->m_LeftWall) - 5);
    if (!lost) return;
    Log::Warning("GS_Game:Flying ball lost beyond the walls");
    mLastShot.hit = "Lost";
    ReturnFlyBall();
    ++mShotsResolved;
    if (Shooter::QueueCount() > 0) Shooter::mInstance->PushQueue(0);
    else AddPunishBallsAddFillShooter();
}

// --- flying ball ------------------------------------------------------------------------------

SceneObject* GS_Game::CreateAFlyBallObj(EBallType ballType, EColorType colortype, Vec3 pos, const std::string& name) {
    SceneObject* obj = Pool::Take("BallPrefabs/FlyBall");
    if (!obj) {
        Log::Error("GS_Game:No template BallPrefabs/FlyBall");
        return nullptr;
    }
    obj->SetParent(nullptr);
    BallPhysics::MakeSelfMoving(*obj, GameMap::BallDiameter() * 0.5f);
    obj->SetName(name);
    obj->SetPosition(pos);
    if (mInstance && mInstance->Center()) obj->SetLocalScale(mInstance->Center()->LocalScale());
    if (colortype == EColorType::Rand) colortype = static_cast<EColorType>(Random::Range(1, 11));
    if (Ball* b = obj->Get<Ball>()) b->SetBallType(ballType, colortype);
    return obj;
}

SceneObject* GS_Game::CreateABallObj(EBallType ballType, EColorType colortype, Vec3 pos, const std::string& ballname) {
    SceneObject* obj = Pool::Take("BallPrefabs/Ball");
    if (!obj) {
        Log::Error("GS_Game:No template BallPrefabs/Ball");
        return nullptr;
    }
    obj->SetParent(nullptr);
    BallPhysics::MakeSelfMoving(*obj, GameMap::BallDiameter() * 0.5f);
    obj->SetName(ballname);
    obj->SetPosition(pos);
    if (mInstance && mInstance->Center()) obj->SetLocalScale(mInstance->Center()->LocalScale());
    obj->SetLocalEuler({0, 0, 0});
    if (colortype == EColorType::Rand) colortype = static_cast<EColorType>(Random::Range(1, 11));
    if (Ball* b = obj->Get<Ball>()) b->SetBallType(ballType, colortype);
    return obj;
}

void GS_Game::ReturnFlyBall() {
    if (FlyBall* fly = CurrentFlyBall()) {
        fly->mVelocity = {};
        fly->Object().SetParent(nullptr, true);
        Pool::Return(fly->Object());
    }
    mFlyBall = nullptr;
}

void GS_Game::EndTurnWithoutBurst() {
    if (Shooter::QueueCount() > 0) Shooter::mInstance->PushQueue(0);
    else AddPunishBallsAddFillShooter();
}

void GS_Game::OnFlyballHitWall(SceneObject& hitWall, int count) {
    FlyBall* fly = CurrentFlyBall();
    if (!fly) return;
    mLastShot.walls = count;
    if (count > 4) {
        mLastShot.hit = "Wall5";
        ReturnFlyBall();
        ++mShotsResolved;
        if (Shooter::mInstance) Shooter::mInstance->ResetQueueColors();
        OnNewTurn();
        return;
    }
    std::string name = hitWall.Name();
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name.find("bottom") != std::string::npos || name.find("top") != std::string::npos)
        fly->mVelocity.y = -fly->mVelocity.y;
    else if (name.find("left") != std::string::npos || name.find("right") != std::string::npos)
        fly->mVelocity.x = -fly->mVelocity.x;
}

void GS_Game::OnFlyballHitCenter(SceneObject&, Vec3) {
    FlyBall* fly = CurrentFlyBall();
    if (!fly || !mMap) return;
    mLastShot.hit = "Center";
    if (Logic() && Logic()->mCurStar > 0) {
        ReturnFlyBall();
        ++mShotsResolved;
        SoundMgr::PlaySoundEffect("CenterBreak", 0.5f);
        HideAim();
        OnGameWin();
        return;
    }
    // No burst yet: the shot stays by the centre like a plain ball.
    const std::string id = mMap->GetBallIDByPosition(fly->Object().Position());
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
    const EBallType hitType = hit->mBallType;
    const Vec3 hitPos = hitBall.Position();
    if (hitType == EBallType::Bomb) {
        mLastShot.hit = "Bomb";
        PlayEffects::Show("HitBomb", hitPos - Vec3{0, 0, 0.01f}, 1.0f);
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
        if (hitType == EBallType::Zombie)
            created = mMap->CreateANewBall(EBallType::Zombie, EColorType::Rand, layer, phase, index);
        else
            created = mMap->CreateANewBall(EBallType::Color, fly->mBall ? fly->mBall->mColorType : EColorType::Blue,
                                           layer, phase, index);
    } else {
        const Vec3 p = flyObj.Position();
        Log::Error("(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + "):" + id +
                   " ---Hit ball:" + hitBall.Name());
    }
    if (created) {
        mLastShot.slot = id;
        if (SceneObject* c = Center()) {
            flyObj.SetParent(c, true);
            const Vec3 offset = created->Object().LocalPosition() - flyObj.LocalPosition();
            StartRoutine(Object(), ShakeBall(created, offset));
        }
    }
    // Push the cluster; a nearly empty board turns harder.
    const int n = mMap->GetBallCount();
    const int initial = Logic() ? Logic()->mInitialBallCount : 10;
    const float ratio = initial > 0 ? static_cast<float>(n) / static_cast<float>(initial) : 1.0f;
    const float m = ratio > 0 ? std::max(GameConst::FORCE_BALL_COLLISION, 0.5f / ratio) : GameConst::FORCE_BALL_COLLISION;
    PushCenter(hitDir.Normalized() * 0.5f * m, hitPos);

    ++mHitBallSfxIndex;
    SoundMgr::PlaySoundEffect("BallHit" + std::to_string(mHitBallSfxIndex), 0.1f);
    if (mHitBallSfxIndex == 7) mHitBallSfxIndex = 0;

    if (hitType == EBallType::IcyBomb) {
        for (const std::string& nid : mMap->GetNeibourBalls(hit->mLayer, hit->mPhase, hit->mIndex, false))
            if (Ball* nb = mMap->GetBall(nid); nb && nb->mBallType == EBallType::Color) nb->SetIsIce(true);
        PlayEffects::Show("IcyBombExplode", hitPos - Vec3{0, 0, 0.01f}, 1.0f);
        hit->SetBallType(EBallType::Color, hit->mColorType);
        SoundMgr::PlaySoundEffect("IcyBomb", 1.0f);
    }

    std::vector<Ball*> combo, icy;
    if (hitType != EBallType::Zombie) CalculateComboBalls(id, combo, icy);
    if (combo.size() > 2) {
        mLastShot.burst = static_cast<int>(combo.size());
        StartRoutine(Object(), ComboBalls(std::move(combo), std::move(icy), [this] { OnNewTurn(); }));
        if (Shooter::mInstance) Shooter::mInstance->PushQueue(1);
        mHitBallSfxIndex = 0;
    } else {
        EndTurnWithoutBurst();
        PlayEffects::Show("HitBallNoCombo", flyObj.Position(), 1.0f);
        HideAim();
        OnNewTurn();
    }
    if (hit->mBallType == EBallType::Ice && mMap->GetBall(hit->mLayer, hit->mPhase, hit->mIndex) == hit) {
        hit->SetIsIce(false);
        PlayEffects::Show("IceBreak", hitPos - Vec3{0, 0, 0.01f}, 2.0f);
        SoundMgr::PlaySoundEffect("IceBreak", 1.0f);
    }
    ReturnFlyBall();
    ++mShotsResolved;
}

// --- bursts -----------------------------------------------------------------------------------

void GS_Game::CalculateComboBalls(const std::string& centerBall, std::vector<Ball*>& comboBalls,
                                  std::vector<Ball*>& icyBalls) {
    if (!mMap) return;
    Ball* start = mMap->GetBall(centerBall);
    if (!start) return;
    const EColorType color = start->mColorType;
    // Depth first, as the game has always searched: the order of the group follows it.
    struct Frame {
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
        const std::string nid = f.ids[f.next++];
        Ball* b = mMap->GetBall(nid);
        if (!b) continue;
        switch (b->mBallType) {
            case EBallType::Ice:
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
        if (std::find(comboBalls.begin(), comboBalls.end(), b) != comboBalls.end()) continue;
        comboBalls.push_back(b);
        stack.push_back({mMap->GetNeibourBalls(nid, false), 0});
    }
}

Routine GS_Game::ComplimentMotion(ObjRef fx) {
    co_await WaitSeconds(0.5f);
    if (SceneObject* o = fx.Get()) Tween::MoveBy(*o, {0, 1, 0}, 0.4f, Ease::InBack);
    co_await WaitSeconds(0.3f);
    if (SceneObject* o = fx.Get()) Tween::MoveBy(*o, {0, 4.5f, 0}, 0.8f, Ease::Linear);
}

Routine GS_Game::ComboBalls(std::vector<Ball*> comboBalls, std::vector<Ball*> icyBalls,
                            std::function<void()> actionWhenFinish) {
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
    const std::vector<Ref> group = refs(comboBalls), ice = refs(icyBalls);
    auto alive = [this](const Ref& r) { return mMap && mMap->GetBall(r.layer, r.phase, r.index) == r.ball; };
    co_await WaitSeconds(0.1f);
    SoundMgr::PlaySoundEffect("Combo", 0.1f);
    for (const Ref& r : group) {
        if (alive(r)) {
            PlayEffects::Show("Combo", r.ball->Object().Position() - Vec3{0, 0, 0.01f}, 1.0f);
            mMap->DeleteBall(*r.ball, true);
        }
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
        for (Ball* b : mMap->GetUnlinkedBalls()) {
            mMap->DeleteBall(*b, true);
            ++fallen;
        }
        if (mMap->GetBallsColorCount() == 0) mMap->DeleteAllBalls(true);
        const int left = mMap->GetComboableBallCount();
        if (Logic()) {
            Logic()->UpdateStars(left);
            ScoreBar::SetBallCount(left);
            FishMgr::SetFishCount(Logic()->mCurStar);
        }
        if (Shooter::mInstance) Shooter::mInstance->UpdateQueueColors();
    }
    mLastShot.fallen = fallen;
    const int c = fallen + static_cast<int>(group.size());
    int tier = -1;
    if (c >= 20) tier = 2;
    else if (c >= 12) tier = 1;
    else if (c >= 7) tier = 0;
    if (tier >= 0) {
        SoundMgr::PlaySoundEffect("Compliment" + std::to_string(tier + 1), 1.0f);
        if (Logic()) ++Logic()->mComplimentCount[static_cast<std::size_t>(tier)];
        const Vec3 at = (Center() ? Center()->Position() : Vec3{}) + Vec3{0, 1, -1};
        if (SceneObject* fx = PlayEffects::Show("Compliment_" + std::to_string(tier + 1), at, 2.0f)) {
            const Vec3 own = fx->LocalScale();
            fx->SetLocalScale(own * 0.2f);
            Tween::Scale(*fx, own, 0.3f, Ease::OutElastic);
            StartRoutine(Object(), ComplimentMotion(fx->Ref()));
        }
    }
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
    float a = std::max(0.05f, 0.5f * shakeDirInLocalSpcace.Length());
    int reversals = 0;
    auto onBoard = [&] { return ref.Alive() && mMap && mMap->GetBall(layer, phase, index) == ball; };
    while (reversals < 6) {
        co_await NextFrame();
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
    if (onBoard()) ball->Object().SetLocalPosition(rest);
}

void GS_Game::OnBallWillCollideEvent(const std::any&) {
    if (OwnedItems(GameConst::SPIN_GAME_ID) >= 1 && m_UseSpinTip) UseItemTip::ShowOn(*m_UseSpinTip.Get());
}

// --- turns ------------------------------------------------------------------------------------

void GS_Game::OnNewTurn() {
    if (!mMap) return;
    mMap->OnNewTurn();
    if (GameLogic::sLevelID == 1 && mMap->GetBallCount() == 0 && hand && Center()) {
        hand->SetPosition(Center()->Position());
        hand->SetActive(true);
    }
}

void GS_Game::AddPunishBallsAddFillShooter() {
    if (!mPunishBalls.empty()) return;
    SceneObject* center = Center();
    const std::vector<EColorType> colors = mMap ? mMap->GetBallsColorList() : std::vector<EColorType>{};
    int sent = 0;
    if (!colors.empty() && center) {
        static const std::uint32_t kWall = Layers::Mask({"Wall"});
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
            const Vec3 start = c + dir * (0.9f * hit->distance);
            const Vec3 flyDir = (c - start).Normalized();
            list = {start};
            listDirection = {flyDir};
            SceneObject* obj = CreateABallObj(EBallType::Color, color, start, "PunishBall");
            if (!obj) break;
            obj->SetLayer(Layers::FlyBall);
            Ball* ball = obj->Get<Ball>();
            if (ball) ball->mIsFlyBall = true;
            PunishBall& pb = obj->Get<PunishBall>() ? *obj->Get<PunishBall>() : obj->Add<PunishBall>();
            pb.StartFly(start, flyDir, ball, [this](PunishBall& p, SceneObject* h) { OnPunishBallHitBall(p, h); });
            mPunishBalls.push_back(&pb);
            ++sent;
        }
    }
    mLastShot.punished += sent;
    if (Shooter::mInstance) Shooter::mInstance->FillQueue();
}

void GS_Game::OnPunishBallHitBall(PunishBall& punishBall, SceneObject* hitBall) {
    SceneObject& obj = punishBall.Object();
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
                created->mIsFlyBall = false;
                created->Object().SetLayer(Layers::Ball);
                if (SceneObject* c = Center()) {
                    obj.SetParent(c, true);
                    const Vec3 offset = created->Object().LocalPosition() - obj.LocalPosition();
                    StartRoutine(Object(), ShakeBall(created, offset));
                }
            }
        }
    }
    obj.SetLayer(Layers::Ball);
    std::erase(mPunishBalls, &punishBall);
    obj.Remove<PunishBall>();
    obj.SetParent(nullptr, true);
    Pool::Return(obj);
}

Routine GS_Game::SpinRoutine(std::vector<Ball*> balls) {
    SceneObject* center = Center();
    if (!center) {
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
    for (const Ref& r : refs)
        if (mMap && mMap->GetBall(r.layer, r.phase, r.index) == r.ball) mMap->DeleteBall(*r.ball, true);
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
    mAnimating = true;
    StartRoutine(Object(), SpinRoutine(mMap->FindSpinLosingBalls()));
}

// --- items ------------------------------------------------------------------------------------

void GS_Game::SetShootingLineReflection(bool on) {
    if (Shooter::mInstance) Shooter::mInstance->SetShootingLineReflection(on);
}

void GS_Game::ShowLaserObject() {
    if (objectLaser) objectLaser->SetActive(true);
}

// --- end of the level -------------------------------------------------------------------------

void GS_Game::OnGameWin() {
    GameLogic* logic = Logic();
    if (!logic || logic->mGameResult != EGameResult::NotYet) return;
    if (!mMap || !mMap->mLoadedWhole) {
        // A board that is not its whole map proves nothing: no result is settled or saved.
        Log::Error("GS_Game: the map of level " + std::to_string(GameLogic::sLevelID) +
                   " did not load whole; no result is saved");
        return;
    }
    logic->mGameResult = EGameResult::Win;
    const int level = GameLogic::sLevelID;
    {
        const int a = std::clamp(GlobalData::GetLevelStars(level), 0, 3);
        const int s = std::clamp(logic->mCurStar, 0, 3);
        logic->mRewardStar = std::max(0, s - a);
        logic->mRewardGem = s > a ? std::max(0, GameConst::GEM_STAR[static_cast<std::size_t>(s)] -
                                                    GameConst::GEM_STAR[static_cast<std::size_t>(a)])
                                  : 0;
        GlobalData::SetLevelStars(level, std::max(a, s));
        if (GlobalData::sCurPassedLevel < level) GlobalData::sCurPassedLevel = level;
        logic->mAwardItemID = 0;
        logic->mAwardItemCount = 0;
        if (a <= 2 && s == 3 && level > 5) {
            logic->mAwardItemID = static_cast<std::uint16_t>(Random::Range(1, 3));
            logic->mAwardItemCount = level <= 10 ? 2 : 1;
        }
        const auto& cc = logic->mComplimentCount;
        logic->mCurLevelScore = 100 * s + 5 * cc[0] + 10 * cc[1] + 15 * cc[2];
        const bool best = GlobalData::UpdateLevelScore(level, s, cc[2], cc[1], cc[0]);
        Log::Info("LevelScore:" + std::to_string(GlobalData::GetLevelScore(level)) +
                  " | newHighScore=" + (best ? "True" : "False"));
        GlobalData::Save();
    }
    SendTaskEvent(TaskEvent::LevelPassed, std::to_string(level));
    if (SceneObject* c = Center()) {
        FreezeTurn(c, true);
        if (mMap) mMap->DeleteAllBalls(true);
        if (auto* r = c->Get<SpriteRenderer>()) r->SetEnabled(false);
        PlayEffects::Show("CenterBreak", c->Position(), 2.0f);
    }
    SoundMgr::PlaySoundEffect("Win", 1.0f);
    SoundMgr::StopMusic(true);
    StartRoutine(Object(), AfterWin());
}

Routine GS_Game::AfterWin() {
    co_await WaitSeconds(0.8f);
    ChangeToResultState();
}

void GS_Game::OnGameLose(const std::string& reason) {
    HideAim();
    GameLogic* logic = Logic();
    if (!logic || logic->mGameResult != EGameResult::NotYet) return;
    mGameLoseReason = reason;
    logic->mGameResult = EGameResult::Lose;
    // A shot still in the air stops where it is: landing behind the result screen would change
    // the board and start its routines on the hidden playing state. A continue takes it back.
    if (FlyBall* fly = CurrentFlyBall()) fly->mVelocity = {};
    FreezeTurn(Center(), true);
    SoundMgr::PlaySoundEffect("Lose", 1.0f);
    SoundMgr::StopMusic(true);
    StartRoutine(Object(), AfterLose());
}

Routine GS_Game::AfterLose() {
    co_await WaitSeconds(0.5f);
    ChangeToResultState();
}

void GS_Game::ChangeToResultState() {
    if (mStateMachine) mStateMachine->ChangeState("Result", mGameLoseReason);
}

void GS_Game::OnBallHitWall(const std::any& param) {
    Ball* ball = nullptr;
    if (const auto* p = std::any_cast<Ball*>(&param)) ball = *p;
    if (!ball || !mMap) return;
    // Only a ball of the board counts; its slot may hold another ball by now.
    if (mMap->GetBall(ball->mLayer, ball->mPhase, ball->mIndex) != ball) return;
    if (ball->mLiveTime < 0.3f) {
        mMap->DeleteBall(*ball, true);
        return;
    }
    if (mAnimating) return;
    const Vec3 bp = ball->Object().Position();
    const Vec3 cp = Center() ? Center()->Position() : Vec3{};
    const float dx = bp.x - cp.x, dy = bp.y - cp.y;
    float rot = 0;
    if (std::fabs(dx) <= std::fabs(dy)) rot = dy > 0 ? -80.0f : 80.0f;
    else rot = dx > 0 ? 180.0f : 0.0f;
    PlayEffects::Show("HitWall", bp - Vec3{0, 0, 0.01f}, 4.0f, rot);
    OnGameLose("HitWall");
}

void GS_Game::OnAddStar(const std::any&) {}

void GS_Game::UseSpinToContinue() {
    if (CurrentFlyBall()) {
        ReturnFlyBall();
        if (Shooter::mInstance) Shooter::mInstance->FillQueue();
    }
    mFlyBall = nullptr;
    if (Logic()) Logic()->mGameResult = EGameResult::NotYet;
    mGameLoseReason.clear();
    FreezeTurn(Center(), false);
    if (ItemMgr::mInstance) ItemMgr::mInstance->UseItem(GameConst::SPIN_GAME_ID);
}

// --- buttons ----------------------------------------------------------------------------------

void GS_Game::OnReturnBtn() { LevelButtons::OnReturnBtn(); }

void GS_Game::OnShopBtn() { LevelButtons::OnShopBtn(); }

void GS_Game::OnShareBtn() { LevelButtons::OnShareBtn(); }

}  // namespace rs
