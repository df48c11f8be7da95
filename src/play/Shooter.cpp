/*
 * Holds the queue of coloured balls, shoots the first one and traces the aiming line. The colours
 * live in mQueue and the slots only display them, entry i in slot i. ShootABall removes the front
 * entry at once; PushQueue then slides the slots forward and refills them. The routines that
 * animate the queue take turns through mAnimating, which also blocks shooting. Start has to run
 * before slots are placed, since it records their rest positions and scales.
 */
#include "play/Shooter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "audio/SoundMgr.h"
#include "board/Ball.h"
#include "board/GameMap.h"
#include "board/MapSnapshot.h"
#include "platform/Random.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Tween.h"
#include "play/FlyBall.h"
#include "play/GS_Game.h"
#include "play/GameLogic.h"

namespace rs {

namespace {
// The cast to unsigned char is needed because std::tolower is undefined for negative char values.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

// Returns a reference to the live queue, or to a shared empty one when there is no shooter.
const std::vector<EColorType>& Shooter::Queue() {
    static const std::vector<EColorType> kEmpty;
    return mInstance ? mInstance->mQueue : kEmpty;
}

void Shooter::OnCreate() { mInstance = this; }

// The instance and the map's back pointer are cleared only if they still name this shooter, so a
// newer one is not disconnected. mMapObj tells whether the map still lives before the raw mMap is
// followed.
void Shooter::OnDestroy() {
    if (mInstance == this) mInstance = nullptr;
    if (mMap && mMapObj.Alive() && mMap->mShooter == this) mMap->mShooter = nullptr;
    mMap = nullptr;
}

// Leaves the old map before joining the new one, so no map keeps pointing at a shooter that has
// moved on; null just detaches.
void Shooter::SetGameMap(GameMap* map) {
    if (mMap && mMapObj.Alive() && mMap->mShooter == this) mMap->mShooter = nullptr;
    mMap = map;
    mMapObj = map ? map->Object().Ref() : ObjRef{};
    if (mMap) mMap->mShooter = this;
}

void Shooter::Start() {
    if (m_TempBall) m_TempBall->SetActive(false);
    if (m_LaserOnEffect) m_LaserOnEffect->SetActive(false);
    // A level with no count of its own keeps the length already set.
    if (GameLogic::sLevelData.mShootBallCount > 0) mQueueMaxLength = GameLogic::sLevelData.mShootBallCount;
    mShootingBallsInitPos.clear();
    mShootingBallsInitScale.clear();
    for (SceneObject* slot : m_ShootingQueue) {
        // Missing slots get placeholder values, which keeps these lists in step with the slot
        // indices.
        mShootingBallsInitPos.push_back(slot ? slot->LocalPosition() : Vec3{});
        mShootingBallsInitScale.push_back(slot ? slot->LocalScale() : Vec3{1, 1, 1});
        if (slot) slot->SetActive(false);
    }
    SetShootingLineReflection(false);
}

void Shooter::Update(float) {
    // Undo: the newest snapshot comes back, the queue with it; only while the level waits for a
    // shot (not while one flies, nor behind the result screen).
    const GS_Game* game = GS_Game::mInstance;
    const GameLogic* logic = GameLogic::mInstance;
    const bool aiming = game && game->IsActive() && game->CanShoot() && logic && logic->CurStateName() == "Game";
    if (mMap && aiming && Input::GetKeyDown("R")) mMap->RestoreLastSnapShot();
}

// Uses slot 0's recorded rest position, since the slot itself may be in the middle of a slide.
// Before Start has recorded it, the slot's present position serves, and without slots the
// shooter's own.
Vec3 Shooter::LaunchPoint() const {
    if (!m_ShootingQueue.empty() && m_ShootingQueue[0]) {
        SceneObject* slot = m_ShootingQueue[0];
        if (!mShootingBallsInitPos.empty() && slot->Parent())
            return slot->Parent()->TransformPoint(mShootingBallsInitPos[0]);
        return slot->Position();
    }
    return Object().Position();
}

// Draws from the colours the map lists, with Blue as the fallback when there is no map or no
// colour left.
EColorType Shooter::ChooseColor() const {
    if (!mMap) return EColorType::Blue;
    const std::vector<EColorType> colors = mMap->GetBallsColorList();
    if (colors.empty()) return EColorType::Blue;
    return colors[static_cast<std::size_t>(Random::Range(0, static_cast<int>(colors.size())))];
}

bool Shooter::SlotVisible(int slot) const {
    return slot >= 0 && slot < static_cast<int>(m_ShootingQueue.size()) && m_ShootingQueue[slot] &&
           m_ShootingQueue[slot]->ActiveSelf();
}

void Shooter::SetSlotSprite(int slot, EColorType color) {
    if (slot < 0 || slot >= static_cast<int>(m_ShootingQueue.size()) || !m_ShootingQueue[slot]) return;
    if (auto* r = m_ShootingQueue[slot]->Get<SpriteRenderer>()) {
        const auto sprite = Ball::GetBallSprite(color);
        r->SetSprite(sprite ? sprite->name : std::string());
    }
}

// The queue must already hold an entry for this slot. The ball rises into place from 2 units
// below.
void Shooter::ShowNewBall(int slot) {
    if (slot < 0 || slot >= static_cast<int>(m_ShootingQueue.size()) || !m_ShootingQueue[slot]) return;
    SceneObject& obj = *m_ShootingQueue[slot];
    obj.SetActive(true);
    SetSlotSprite(slot, mQueue[static_cast<std::size_t>(slot)]);
    const Vec3 rest = mShootingBallsInitPos[static_cast<std::size_t>(slot)];
    obj.SetLocalPosition(rest - Vec3{0, 2, 0});
    Tween::LocalMove(obj, rest, 0.3f);
}

// --- queue routines ---------------------------------------------------------------------------

Routine Shooter::FillSlots(std::vector<EColorType> colors, bool append) {
    // Appending tops the queue up to mQueueLength and ignores the colours passed in; otherwise
    // they replace the whole queue.
    if (append) {
        while (static_cast<int>(mQueue.size()) < mQueueLength) mQueue.push_back(ChooseColor());
    } else {
        mQueue = std::move(colors);
    }
    for (int i = 0; i < static_cast<int>(m_ShootingQueue.size()); ++i) {
        SceneObject* slot = m_ShootingQueue[static_cast<std::size_t>(i)];
        if (!slot) continue;
        if (i >= static_cast<int>(mQueue.size())) {
            slot->SetActive(false);
        } else if (slot->ActiveSelf()) {
            // A ball already on show just gets its picture refreshed, while a hidden slot below
            // brings its ball in with the rise and a short stagger.
            SetSlotSprite(i, mQueue[static_cast<std::size_t>(i)]);
        } else {
            ShowNewBall(i);
            co_await WaitSeconds(0.05f);
        }
    }
    if (!m_ShootingQueue.empty() && mShootingLineReflection && m_LaserOnEffect) m_LaserOnEffect->SetActive(true);
    // As long as the rise in ShowNewBall, so the last ball has landed before the caller clears
    // mAnimating.
    co_await WaitSeconds(0.3f);
}

Routine Shooter::FirstFillRoutine(std::vector<EColorType> colors) {
    while (!mMap || mAnimating) co_await NextFrame();
    // Nothing suspends between the wait above and this line, so two waiting routines cannot both
    // go ahead.
    mAnimating = true;
    co_await FillSlots(std::move(colors), false);
    mAnimating = false;
}

// With a maximum of 5 the target length goes 5, 4, 3, 2, 1 and back to 5 on successive refills.
// Balls still queued stay, because FillSlots adds only what is short.
Routine Shooter::FillRoutine() {
    while (!mMap || mAnimating) co_await NextFrame();
    mAnimating = true;
    co_await FillSlots({}, true);
    mAnimating = false;
    // Each refill brings one ball fewer, down to one, then starts again at the top.
    if (mQueueLength == 1) mQueueLength = mQueueMaxLength;
    else --mQueueLength;
}

// An empty list means the level sets no opening colours, so the queue is filled at random.
void Shooter::LoadFirstBall(const std::vector<EColorType>& listColor) {
    if (listColor.empty()) {
        FillQueue();
        return;
    }
    StartRoutine(Object(), FirstFillRoutine(listColor));
}

void Shooter::FillQueue() { StartRoutine(Object(), FillRoutine()); }

// Shows the saved queue at once, without animation.
void Shooter::RestoreLastQueue(const MapSnapshot& snapShot) {
    mQueueLength = snapShot.mQueueLength;
    mQueue = snapShot.mQueue;
    PlaceQueueAtRest();
}

// Makes the slots agree with mQueue whatever they showed before: place, scale, picture and
// visibility are all set again.
void Shooter::PlaceQueueAtRest() {
    for (int i = 0; i < static_cast<int>(m_ShootingQueue.size()); ++i) {
        SceneObject* slot = m_ShootingQueue[static_cast<std::size_t>(i)];
        if (!slot) continue;
        slot->SetLocalPosition(mShootingBallsInitPos[static_cast<std::size_t>(i)]);
        slot->SetLocalScale(mShootingBallsInitScale[static_cast<std::size_t>(i)]);
        if (i < static_cast<int>(mQueue.size())) {
            slot->SetActive(true);
            SetSlotSprite(i, mQueue[static_cast<std::size_t>(i)]);
        } else {
            slot->SetActive(false);
        }
    }
}

// Gives each queued ball whose colour is no longer on the board a new colour that is. Callers hold
// mAnimating while it runs.
Routine Shooter::ReplaceMissingColors() {
    if (!mMap) co_return;
    const std::vector<EColorType> colors = mMap->GetBallsColorList();
    // An empty board offers no colour to change to, so the queue stays as it is.
    if (colors.empty()) co_return;
    for (int i = 0; i < static_cast<int>(mQueue.size()); ++i) {
        if (std::find(colors.begin(), colors.end(), mQueue[static_cast<std::size_t>(i)]) != colors.end()) continue;
        mQueue[static_cast<std::size_t>(i)] =
            colors[static_cast<std::size_t>(Random::Range(0, static_cast<int>(colors.size())))];
        // Entries beyond the visible slots change colour without an animation.
        if (i >= static_cast<int>(m_ShootingQueue.size()) || !m_ShootingQueue[static_cast<std::size_t>(i)]) continue;
        SceneObject& slot = *m_ShootingQueue[static_cast<std::size_t>(i)];
        const Vec3 rest = mShootingBallsInitPos[static_cast<std::size_t>(i)];
        Tween::LocalMove(slot, rest - Vec3{0, 2, 0}, 0.1f);
        // Outlasts the 0.1 second drop, so the picture changes while the ball is down.
        co_await WaitSeconds(0.15f);
        SetSlotSprite(i, mQueue[static_cast<std::size_t>(i)]);
        Tween::LocalMove(slot, rest, 0.2f);
    }
}

// Follows a shot. With A, B, C queued and A shot, mQueue is already B, C: slots 1 and 2 slide to
// places 0 and 1, then PlaceQueueAtRest puts every slot back home, now showing B and C in slots 0
// and 1 and hiding slot 2. The jump is not seen because the pictures move along with it.
Routine Shooter::PushRoutine(int addBallCnt) {
    while (mAnimating) co_await NextFrame();
    mAnimating = true;
    const int slots = static_cast<int>(m_ShootingQueue.size());
    for (int i = 0; i + 1 < slots; ++i) {
        SceneObject* next = m_ShootingQueue[static_cast<std::size_t>(i + 1)];
        if (!next || !next->ActiveSelf()) continue;
        Tween::LocalMove(*next, mShootingBallsInitPos[static_cast<std::size_t>(i)], 0.2f);
        Tween::Scale(*next, mShootingBallsInitScale[static_cast<std::size_t>(i)], 0.2f);
    }
    co_await WaitSeconds(0.23f);
    // Ends leftover tweens first, or they could pull slots away from the places set next.
    for (SceneObject* slot : m_ShootingQueue)
        if (slot) Tween::KillAll(*slot);
    PlaceQueueAtRest();
    if (slots > 0 && mShootingLineReflection && m_LaserOnEffect) m_LaserOnEffect->SetActive(true);
    int added = 0;
    // Stops at the number asked for, the level's queue length or the number of slots, whichever
    // comes first.
    while (added < addBallCnt && static_cast<int>(mQueue.size()) < mQueueMaxLength &&
           static_cast<int>(mQueue.size()) < slots) {
        mQueue.push_back(ChooseColor());
        ShowNewBall(static_cast<int>(mQueue.size()) - 1);
        ++added;
        co_await WaitSeconds(0.05f);
    }
    // Comes after the refill so that the whole queue is matched against the board as it is now.
    co_await ReplaceMissingColors();
    // Covers the 0.2 second return that ReplaceMissingColors starts for its last ball without
    // waiting for it.
    co_await WaitSeconds(0.35f);
    mAnimating = false;
}

Routine Shooter::RecolorRoutine() {
    while (mAnimating) co_await WaitSeconds(0.1f);
    mAnimating = true;
    co_await ReplaceMissingColors();
    co_await WaitSeconds(0.3f);
    mAnimating = false;
}

void Shooter::PushQueue(int addBallCnt) { StartRoutine(Object(), PushRoutine(addBallCnt)); }

// Puts the colour shot last back at the front, then lets PushQueue redraw the slots without adding
// a ball. That colour is replaced too if the board no longer has it.
void Shooter::ResetQueueColors() {
    mQueue.insert(mQueue.begin(), lastColorBall);
    PushQueue(0);
}

void Shooter::UpdateQueueColors() { StartRoutine(Object(), RecolorRoutine()); }

// --- shooting ---------------------------------------------------------------------------------

FlyBall* Shooter::ShootABall(Vec3 toPos, IFlyBallEventDelegate* eventDelegate) {
    if (mQueue.empty() || mAnimating) return nullptr;
    // Taken while the ball to be shot is still at the front of the queue.
    if (mMap) mMap->SaveSnapshot();
    const Vec3 from = LaunchPoint();
    // Shots must go upward; written as a negation so that a NaN height is refused as well.
    if (!(toPos.y > from.y)) return nullptr;
    const EColorType color = mQueue.front();
    lastColorBall = color;
    SceneObject* obj = GS_Game::CreateAFlyBallObj(EBallType::Color, color, from, "FlyBall");
    if (!obj) return nullptr;
    FlyBall* fly = obj->Get<FlyBall>();
    if (!fly) return nullptr;
    // PlayPhysics casts pass over balls with this flag, so the shot is not met as a board ball.
    if (fly->mBall) fly->mBall->mIsFlyBall = true;
    fly->StartFly(from, toPos, eventDelegate);
    if (GS_Game::mInstance && GS_Game::mInstance->hand) GS_Game::mInstance->hand->SetActive(false);
    // The queue loses its ball only here, after the flight has begun, so the early returns above
    // leave it whole.
    mQueue.erase(mQueue.begin());
    // The flying ball now stands in for slot 0, which PlaceQueueAtRest shows again once the queue
    // has moved up.
    if (!m_ShootingQueue.empty() && m_ShootingQueue[0]) m_ShootingQueue[0]->SetActive(false);
    if (mShootingLineReflection && m_LaserOnEffect) m_LaserOnEffect->SetActive(false);
    if (mShootingLineReflection) SoundMgr::PlaySoundEffect("ShootLaser", 0.6f);
    else SoundMgr::PlaySoundEffect("ShootNormal", 0.5f);
    return fly;
}

// --- aiming -----------------------------------------------------------------------------------

std::vector<Vec3> Shooter::TraceAim(Vec3 target, bool reflection) const {
    Vec3 o = LaunchPoint();
    o.z += 0.01f;
    std::vector<Vec3> points{o};
    // A target below the launch point is lifted to its height, so the aim goes no lower than flat.
    if (target.y < o.y) target.y = o.y;
    Vec3 d{target.x - o.x, target.y - o.y, 0};
    const float len = d.Length();
    d = d.Normalized();
    // Aiming at the launch point itself gives no direction, so the list holds that single point.
    if (d.x == 0 && d.y == 0) return points;
    if (!reflection) {
        static const std::uint32_t kWall = Layers::Mask({"Wall"});
        // The plain line runs 1.5 units past the target unless a wall cuts it short: a target 3
        // units away gives a line of 4.5.
        const auto hit = Physics::Raycast(o.xy(), d.xy(), len + 1.5f, kWall, QueryTriggers::Ignore);
        const Vec3 end = hit ? Vec3{hit->point.x, hit->point.y, o.z} : target + d * 1.5f;
        points.push_back(end);
        return points;
    }
    static const std::uint32_t kMask = Layers::Mask({"Wall", "BallCenter", "Ball"});
    const float radius = 0.17f * 0.9f * Object().LossyScale().x;
    // The launch point and at most three more, which ends the line even when it keeps meeting
    // walls.
    while (points.size() < 4) {
        // Falling balls (triggers) are no target. Leaving a wall, the sweep starts touching it;
        // that contact is not a new bounce.
        const bool leavingWall = points.size() > 1;
        const std::optional<RaycastHit> first =
            Physics::SphereCastFirst(o.xy(), radius, d.xy(), 1000.0f, kMask, QueryTriggers::Ignore, [leavingWall](const RaycastHit& h) {
                // The sweep leaves from the contact point on the wall, so that wall would be
                // reported again at distance 0 and stop the line there.
                return h.object && !(leavingWall && h.distance <= 1e-4f && h.object->Layer() == Layers::Wall);
            });
        if (!first) break;
        if (first->object->Layer() != Layers::Wall) {
            // On a ball or the centre the line ends at the swept circle's middle, while at a wall
            // it turns at the contact point.
            points.push_back(o + d * first->distance);
            break;
        }
        o = {first->point.x, first->point.y, o.z};
        points.push_back(o);
        // The wall's name decides which component flips: at "RightWall" a direction of (0.6, 0.8)
        // becomes (-0.6, 0.8). A name with none of these words leaves it unchanged.
        const std::string name = Lower(first->object->Name());
        if (name.find("top") != std::string::npos) d.y = -d.y;
        else if (name.find("left") != std::string::npos || name.find("right") != std::string::npos) d.x = -d.x;
        else if (name.find("bottom") != std::string::npos) d.y = -d.y;
    }
    return points;
}

void Shooter::UpdateShootingLine(Vec2 mousePos) {
    Camera* cam = Camera::Main();
    if (!cam) return;
    UpdateShootingLineToward(cam->ScreenToWorldPoint({mousePos.x, mousePos.y, 0}));
}

// Publishes the line in the static list. The plain line is drawn by stretching and turning the
// arrow, the reflecting one has its end marked by endPointLaser, and each hides the other's
// object.
void Shooter::UpdateShootingLineToward(Vec3 t) {
    std::vector<Vec3> points = TraceAim(t, mShootingLineReflection);
    if (!mShootingLineReflection) {
        const Vec3 o = points.front();
        const Vec3 end = points.size() > 1 ? points.back() : o;
        const float angle = std::atan2(end.y - o.y, end.x - o.x) * 180.0f / 3.14159265f;
        arrowAngle = {0, 0, angle};
        const float sx = Object().LossyScale().x;
        // The length is divided by the shooter's scale because the arrow is its child: 3 world
        // units at scale 0.5 need a length of 6. A zero scale is replaced by 1 to avoid dividing
        // by it.
        arrowSize = {Vec3::Distance(o, end) / (sx != 0 ? sx : 1.0f), 0.32f};
        if (m_ShootingArrow) {
            m_ShootingArrow->SetPosition(o);
            m_ShootingArrow->SetLocalEuler(arrowAngle);
            m_ShootingArrow->SetActive(true);
        }
        if (endPointLaser) endPointLaser->SetActive(false);
        list = {o, end};
        return;
    }
    list = std::move(points);
    if (endPointLaser) {
        // The list is never empty here, since TraceAim starts it with the launch point.
        endPointLaser->SetPosition(list.back());
        endPointLaser->SetActive(true);
    }
    if (m_ShootingArrow) m_ShootingArrow->SetActive(false);
}

void Shooter::ShowShootingLine(bool show) {
    mLineShown = show;
    if (m_ShootingArrow) m_ShootingArrow->SetActive(show);
    if (endPointLaser) endPointLaser->SetActive(show);
    // With nothing queued the line keeps its former colours; otherwise it takes the next ball's
    // colour and fades slightly toward the end.
    if (!mQueue.empty()) {
        mLineStartColor = Ball::GetBallColor(mQueue.front());
        mLineEndColor = mLineStartColor;
        mLineEndColor.a = 0.7f;
    }
}

// Start calls this with false, which resets the laser without playing its sound.
void Shooter::SetShootingLineReflection(bool reflection) {
    mShootingLineReflection = reflection;
    if (m_LaserOnEffect) m_LaserOnEffect->SetActive(reflection);
    if (reflection) SoundMgr::PlaySoundEffect("UseLaserItem", 1.0f);
}

}  // namespace rs
