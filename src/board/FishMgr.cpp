/*
 * Keeps the list of one to three fish resting at the board's centre and the markers they rest on.
 * A map load sets up the markers after a short delay and leaves one fish; raising the count takes
 * more from the pool and sends each in from its star. Whenever a fish arrives or the count drops,
 * all listed fish glide to the marker set for the current list size. The static calls go through
 * the shown manager, mInstance, and do nothing or return an empty result without one.
 */
#include "board/FishMgr.h"

#include <algorithm>
#include <functional>

#include "board/BoardServices.h"
#include "board/CenterFish.h"
#include "platform/Log.h"
#include "platform/pool/Pool.h"
#include "platform/pool/Templates.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/tween/Tween.h"
#include "events/EventMgr.h"

namespace rs {

namespace {

// Searches depth first and returns the first match, or nullptr. The root's own name is not tested.
SceneObject* FindDescendant(SceneObject& root, std::string_view name) {
    for (SceneObject* child : root.Children()) {
        if (child->Name() == name) return child;
        if (SceneObject* found = FindDescendant(*child, name)) return found;
    }
    return nullptr;
}

// Where the markers sit around the centre when its template carries none.
Vec3 DefaultMarkerOffset(const std::string& name) {
    if (name == "FishPos_2_1") return {-0.25f, 0.0f, -0.1f};
    if (name == "FishPos_2_2") return {0.25f, 0.0f, -0.1f};
    if (name == "FishPos_3_1") return {-0.3f, -0.12f, -0.1f};
    if (name == "FishPos_3_2") return {0.0f, 0.15f, -0.1f};
    if (name == "FishPos_3_3") return {0.3f, -0.12f, -0.1f};
    return {0.0f, 0.0f, -0.1f};
}

void RegisterDefaultFishTemplate(const std::string& name) {
    // A template registered earlier under this name is kept; this plain fish fills in when there
    // is none.
    if (Templates::Has(name)) return;
    Templates::Register(name, [](SceneObject& obj) {
        obj.Add<SpriteRenderer>().SetSprite("Fish/CenterFish_Idle_0");
        SceneObject& swim = World::Create("Swim", &obj);
        swim.Add<SpriteRenderer>().SetSprite("Fish/CenterFish_Swim_0");
        swim.SetActive(false);
        SceneObject& stay = World::Create("Stay", &obj);
        auto& fish = obj.Add<CenterFish>();
        // The builder runs for each object it makes, so these pointers refer to that fish's own
        // children.
        fish.m_ObjsForSwim = {&swim};
        fish.m_ObjsForStayInCenter = {&stay};
    });
}

}  // namespace

// Entry n - 1 lists the markers for n fish, so its length equals the number of fish it serves.
const std::array<std::vector<std::string>, 3>& FishMgr::MarkerNames() {
    static const std::array<std::vector<std::string>, 3> kNames{
        std::vector<std::string>{"FishPos_1"},
        std::vector<std::string>{"FishPos_2_1", "FishPos_2_2"},
        std::vector<std::string>{"FishPos_3_1", "FishPos_3_2", "FishPos_3_3"}};
    return kNames;
}

void FishMgr::OnShow() {
    // The manager shown last becomes the one the static calls use.
    mInstance = this;
    RegisterDefaultFishTemplate(m_FishPrefab);
    EventMgr::AddEventHandler("UpdateCenterFishes", EventCallBack::Of(this, &FishMgr::OnUpdateCenterFishesEvent));
}

void FishMgr::OnHide() {
    // The callback is built again from the same object and method as in OnShow, since no handle is
    // kept.
    EventMgr::RemoveEventHandler("UpdateCenterFishes", EventCallBack::Of(this, &FishMgr::OnUpdateCenterFishesEvent));
    // If another manager has taken over in the meantime, its registration is left alone.
    if (mInstance == this) mInstance = nullptr;
}

void FishMgr::OnUpdateCenterFishesEvent(const std::any& /*param*/) { DoUpdateCenterFishes(); }

void FishMgr::OnMapLoaded(SceneObject& center) {
    if (!mInstance) return;
    // The centre is kept as a plain pointer and read again by later calls, so it must stay alive
    // while the manager uses it.
    mInstance->mMapCenter = &center;
    StartRoutine(mInstance->Object(), mInstance->InitLater());
}

Routine FishMgr::InitLater() {
    co_await WaitSeconds(kInitDelay);
    Init();
}

// Prepares the markers first, then returns the fish of the previous map and places a single new
// one. A marker found under the current centre wins over one kept from an earlier load.
void FishMgr::Init() {
    // Taken off the centre so that they stay put while the cluster turns.
    std::array<std::vector<SceneObject*>*, 3> arrays{&m_CenterFishTrans_1, &m_CenterFishTrans_2,
                                                     &m_CenterFishTrans_3};
    const auto& names = MarkerNames();
    for (std::size_t a = 0; a < 3; ++a) {
        std::vector<SceneObject*>& markers = *arrays[a];
        // Resizing to the same length keeps the entries of an earlier load, which the checks below
        // rely on.
        markers.resize(names[a].size(), nullptr);
        for (std::size_t i = 0; i < names[a].size(); ++i) {
            SceneObject* marker = mMapCenter ? FindDescendant(*mMapCenter, names[a][i]) : nullptr;
            if (marker) {
                marker->SetParent(&Object(), true);
            } else if (!markers[i] || !markers[i]->Ref()) {
                // Placed from the centre's own position when its template has no markers.
                marker = &World::Create(names[a][i], &Object());
                marker->SetPosition((mMapCenter ? mMapCenter->Position() : Vec3{}) + DefaultMarkerOffset(names[a][i]));
            } else {
                continue;  // already detached at an earlier load
            }
            markers[i] = marker;
        }
    }
    // The list is emptied before the first fish is taken, so naming and numbering start again at
    // "Fish1" and index 0.
    for (CenterFish* fish : mFishList) ReturnFish(fish);
    mFishList.clear();

    CenterFish* first = TakeFish();
    if (!first) return;
    first->Object().SetName("Fish" + std::to_string(mFishList.size() + 1));
    first->mIndex = static_cast<int>(mFishList.size());
    mFishList.push_back(first);
    // The loop above has found, made or kept this marker, so the entry is filled.
    SceneObject* point = m_CenterFishTrans_1[0];
    first->Object().SetRotationZ(point->RotationZ());
    first->Object().SetLocalScale(point->LossyScale());
    first->Object().SetPosition(point->Position());
}

CenterFish* FishMgr::TakeFish() {
    SceneObject* obj = Pool::Take(m_FishPrefab, &Object());
    if (!obj) return nullptr;
    auto* fish = obj->Get<CenterFish>();
    if (!fish) {
        Log::Error("FishMgr:No CenterFish on " + m_FishPrefab);
        // An object without the component goes back to the pool instead of being left in the
        // scene.
        Pool::Return(*obj);
        return nullptr;
    }
    // A reused fish starts at rest.
    fish->mIsSwiming = false;
    // A fish returned in the middle of a swim still shows its swim objects, so both sets are put
    // back to the resting state.
    for (SceneObject* o : fish->m_ObjsForSwim)
        if (o) o->SetActive(false);
    for (SceneObject* o : fish->m_ObjsForStayInCenter)
        if (o) o->SetActive(true);
    return fish;
}

void FishMgr::ReturnFish(CenterFish* fish) {
    if (fish) Pool::Return(fish->Object());
}

namespace {
void PlaceOn(SceneObject& fish, SceneObject& point, bool move) {
    // Rotation and scale jump to the marker's at once; the position alone glides, and only when
    // move is set.
    fish.SetRotationZ(point.RotationZ());
    fish.SetLocalScale(point.LossyScale());
    if (move)
        Tween::Move(fish, point.Position(), FishMgr::kMoveTime);
    else
        fish.SetPosition(point.Position());
}
}  // namespace

void FishMgr::UpdateCenterFishes(const std::any& /*param*/) {
    if (mInstance) mInstance->DoUpdateCenterFishes();
}

void FishMgr::DoUpdateCenterFishes() {
    const std::size_t n = mFishList.size();
    // Marker sets exist for one to three fish, so other counts are left as they are.
    if (n < 1 || n > 3) return;
    const std::vector<SceneObject*>& markers = n == 1 ? m_CenterFishTrans_1 : n == 2 ? m_CenterFishTrans_2
                                                                                    : m_CenterFishTrans_3;
    if (markers.size() < n) return;
    for (std::size_t i = 0; i < n; ++i) {
        // Markers are handed out in reverse: with three fish, the first goes to FishPos_3_3 and
        // the last to FishPos_3_1.
        SceneObject* point = markers[n - 1 - i];
        if (point) PlaceOn(mFishList[i]->Object(), *point, true);
    }
}

void FishMgr::SetFishCount(int fishCount) {
    if (mInstance) mInstance->DoSetFishCount(fishCount);
}

Vec3 FishMgr::StarPoint(int star) const {
    // A star without an entry in the score bar falls back to the centre, and without a centre to
    // the origin.
    if (star >= 0 && static_cast<std::size_t>(star) < m_ScoreBarStars.size() && m_ScoreBarStars[star])
        return m_ScoreBarStars[star]->Position();
    return mMapCenter ? mMapCenter->Position() : Vec3{};
}

// Brings the list to the wanted size, at most 3. Shrinking is immediate and regroups the rest;
// growing adds fish that swim in one after another. An equal count changes nothing.
void FishMgr::DoSetFishCount(int fishCount) {
    fishCount = std::min(fishCount, 3);
    const int n = static_cast<int>(mFishList.size());
    if (fishCount < n) {
        // At least one fish stays: asking for 0 with three on the board keeps the first.
        const std::size_t keep = static_cast<std::size_t>(std::max(fishCount, 1));
        while (mFishList.size() > keep) {
            // Fish leave from the back, so those that stay keep their places in the list.
            ReturnFish(mFishList.back());
            mFishList.pop_back();
        }
        DoUpdateCenterFishes();
        return;
    }
    // The guide object is made on first need and then moved for each new fish.
    if (!m_ScoreBarTrans) m_ScoreBarTrans = &World::Create("ScoreBarGuide", &Object());
    const float centerZ = mMapCenter ? mMapCenter->Position().z : 0.0f;
    for (int k = 0; k < fishCount - n; ++k) {
        // The list grows inside the loop while n stays fixed. Going from 1 to 3 fish, m is 1 and
        // then 2, giving "Fish2" and "Fish3" at stars 1 and 2.
        const int m = static_cast<int>(mFishList.size());
        CenterFish* fish = TakeFish();
        if (!fish) return;
        fish->Object().SetName("Fish" + std::to_string(m + 1));
        Vec3 guide = StarPoint(m);
        // The depth combines star and centre: a star at z 0 and a centre at z 2 give 1.5.
        guide.z = guide.z + centerZ - 0.5f;
        m_ScoreBarTrans->SetPosition(guide);
        // Shown at the star it was earned for, then it swims to the centre.
        fish->Object().SetPosition(guide);
        PlaceOn(fish->Object(), *m_ScoreBarTrans, true);
        fish->mIndex = m;
        mFishList.push_back(fish);
        const ObjRef ref = fish->Object().Ref();
        // The k-th new fish waits k times the spacing, so the first has no delay and arrivals are
        // staggered. The reference is checked on arrival because the fish may have been destroyed
        // by then.
        fish->ToMapCenter(nullptr, static_cast<float>(k) * kArrivalSpacing, [this, fish, ref] {
            if (ref.Alive()) OnFishArrived(fish);
        });
    }
}

void FishMgr::OnFishArrived(CenterFish* fish) {
    fish->StopSwim();
    // Placement goes by the list size, which already counts fish still on their way, so those are
    // moved to their markers too.
    DoUpdateCenterFishes();
    if (mMapCenter) {
        // The glow is optional: without its template the arrival just plays the sound. When taken,
        // it returns to the pool after 2 seconds.
        if (SceneObject* glow = Templates::Has(kStarGlow) ? Pool::Take(kStarGlow) : nullptr) {
            Vec3 p = mMapCenter->Position();
            p.z -= 0.01f;
            glow->SetPosition(p);
            Pool::ReturnAfter(*glow, 2.0f);
        }
    }
    BoardServices::PlaySoundEffect("FishInCenter", 1.0f);
}

bool FishMgr::HasSwimingFish() {
    if (!mInstance) return false;
    // A fish counts as swimming from the start of a journey until its routine ends, including the
    // delay before it.
    return std::any_of(mInstance->mFishList.begin(), mInstance->mFishList.end(),
                       [](const CenterFish* f) { return f->IsSwiming(); });
}

CenterFish* FishMgr::GetFish(int fishIndex) {
    if (!mInstance || fishIndex < 0 || static_cast<std::size_t>(fishIndex) >= mInstance->mFishList.size())
        return nullptr;
    return mInstance->mFishList[static_cast<std::size_t>(fishIndex)];
}

void FishMgr::CenterFishMoveToStar(int fishIndex, SceneObject* destTrans, float delay,
                                   std::function<void()> finishAction) {
    // With no fish at this index nothing happens and finishAction is not called, so a caller must
    // not wait for it unconditionally.
    if (CenterFish* fish = GetFish(fishIndex)) fish->MoveTo(destTrans, delay, std::move(finishAction));
}

void FishMgr::DeleteFish(CenterFish* fish) {
    if (!mInstance || !fish) return;
    auto& list = mInstance->mFishList;
    auto it = std::find(list.begin(), list.end(), fish);
    // A fish that is not listed is ignored, so deleting the same one twice does not return it to
    // the pool twice. The mIndex of the others is not renumbered.
    if (it == list.end()) return;
    list.erase(it);
    Pool::Return(fish->Object());
}

// Fish still swimming in are counted as well.
int FishMgr::FishCount() { return mInstance ? static_cast<int>(mInstance->mFishList.size()) : 0; }

}  // namespace rs
