/*
 * Gives a ball its looks and its small changes over time. SetBallType is the centre: Init and
 * SetIsIce go through it, and it sets the main image, the overlay and the frame animation from
 * kind and colour. Update then works on the overlay left by SetBallType, fading ice in and turning
 * the icy bomb's glint. Pictures looked up by name are shared by all balls through static caches,
 * which ResetStatics empties.
 */
#include "board/Ball.h"

#include <any>
#include <array>

#include "board/BallSpriteTheme.h"
#include "board/BoardServices.h"
#include "board/FrameAnim.h"
#include "board/H.h"
#include "platform/Log.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneObject.h"
#include "events/EventMgr.h"

namespace rs {

namespace {

// The lazily loaded single pictures, by slot: stone, ice, bomb, icy bomb, zombie.
std::array<std::optional<std::optional<ImageInfo>>, 5>& LazySprites() {
    static std::array<std::optional<std::optional<ImageInfo>>, 5> sprites;
    return sprites;
}
// The outer optional tells whether the slot was tried, the inner one whether an image was found. A
// missing image is therefore looked up once and not on each call.
const std::optional<ImageInfo>& LazySprite(std::size_t slot, const char* name) {
    auto& s = LazySprites()[slot];
    if (!s) s = Resources::LoadImage(name);
    return *s;
}

constexpr float kIceFadeCapEditor = 0.7f;
constexpr float kIceFadeCapPlay = 9.0f;
constexpr float kIcyBombTurnPerSecond = 20.0f;
constexpr float kLiveTimeCap = 10000.0f;

}  // namespace

std::map<std::string, std::optional<ImageInfo>, std::less<>>& Ball::sSplitFramesDic() {
    static std::map<std::string, std::optional<ImageInfo>, std::less<>> cache;
    return cache;
}

// The references returned by StoneSprite and its siblings point into these slots, so they must not
// be kept across this call. Editor mode is switched off as well and has to be set again.
void Ball::ResetStatics() {
    sSplitFramesDic().clear();
    for (auto& s : LazySprites()) s.reset();
    sInEditorMode = false;
}

const std::optional<ImageInfo>& Ball::StoneSprite() { return LazySprite(0, "Balls/Stone"); }
const std::optional<ImageInfo>& Ball::IceSprite() { return LazySprite(1, "Balls/Ice"); }
const std::optional<ImageInfo>& Ball::BombSprite() { return LazySprite(2, "Balls/Bomb"); }
const std::optional<ImageInfo>& Ball::IcyBombSprite() { return LazySprite(3, "Balls/IcyBomb"); }
const std::optional<ImageInfo>& Ball::ZombieSprite() { return LazySprite(4, "Balls/Zombie"); }

std::optional<ImageInfo> Ball::GetBallSprite(EColorType colorType) {
    const int c = static_cast<int>(colorType);
    // Colours 1 to 10 have pictures, and the theme's list starts at 0: colour 3 uses entry 2.
    if (c < 1 || c > 10) return std::nullopt;
    return Resources::LoadImage(BallSpriteTheme::Current().spriteBallColor[c - 1]);
}

Color Ball::GetBallColor(EColorType colorType) {
    static constexpr Color kTable[] = {
        Color::Rgb255(0, 0, 0),       Color::Rgb255(99, 208, 72),  Color::Rgb255(255, 67, 89),
        Color::Rgb255(121, 72, 241),  Color::Rgb255(239, 236, 78), Color::Rgb255(26, 56, 191),
        Color::Rgb255(59, 148, 235),  Color::Rgb255(119, 81, 85),  Color::Rgb255(240, 134, 51),
        Color::Rgb255(242, 193, 192), Color::Rgb255(255, 255, 255),
    };
    // This table has an entry for 0, so the colour value is the index itself, without the shift by
    // one that the theme's list needs.
    const int c = static_cast<int>(colorType);
    if (c < 0 || c > 10) return Color::Black();
    return kTable[c];
}

// Parts already found are kept, and a missing one is searched for again at the next call, so a
// child added later is still picked up. The animator is looked up together with the overlay.
void Ball::LookUpParts() {
    if (!mSprRenderer) mSprRenderer = Object().Get<SpriteRenderer>();
    if (!m_MaskLayer) {
        if (SceneObject* mask = Object().FindChild("MaskLayer")) {
            m_MaskLayer = mask->Get<SpriteRenderer>();
            m_MaskLayerFramAnim = mask->Get<FrameAnim>();
        }
    }
}

void Ball::SetMainSprite(const std::string& name) {
    if (mSprRenderer && mSprRenderer->SpriteName() != name) mSprRenderer->SetSprite(name);
}

void Ball::SetOverlayShown(bool shown) {
    if (m_MaskLayer) m_MaskLayer->Object().SetActive(shown);
}

// Records the slot numbers without moving the object; its position is the caller's work.
void Ball::Init(EBallType ballType, EColorType colorType, int layer, int phase, int index) {
    SetBallType(ballType, colorType);
    mLayer = layer;
    mPhase = phase;
    mIndex = index;
}

// First undoes what an earlier kind left behind: the animator stops and the main image becomes
// white and enabled. Without this a thawed ball would stay hidden and one that was splitting would
// stay transparent.
void Ball::SetBallType(EBallType ballType, EColorType colorType) {
    LookUpParts();
    mBallType = ballType;
    mColorType = colorType;
    if (m_MaskLayerFramAnim) m_MaskLayerFramAnim->SetEnabled(false);
    if (mSprRenderer) {
        mSprRenderer->color = Color::White();
        mSprRenderer->SetEnabled(true);
    }
    const BallSpriteTheme& theme = BallSpriteTheme::Current();
    auto colorSprite = [&] {
        const int c = static_cast<int>(colorType);
        if (c >= 1 && c <= 10) SetMainSprite(theme.spriteBallColor[c - 1]);
        else if (mSprRenderer) mSprRenderer->ClearSprite();
    };
    switch (ballType) {
        case EBallType::Color:
            colorSprite();
            SetOverlayShown(false);
            break;
        // The main image receives its colour picture but is switched off, so the ice overlay alone
        // is seen. Its alpha starts at 0.1 for Update to raise.
        case EBallType::Ice:
            colorSprite();
            SetOverlayShown(true);
            if (mSprRenderer) mSprRenderer->SetEnabled(false);
            if (m_MaskLayer) {
                m_MaskLayer->SetSprite(theme.spriteIce);
                m_MaskLayer->color.a = 0.1f;
            }
            break;
        case EBallType::Stone:
            SetMainSprite(theme.spriteStone);
            SetOverlayShown(false);
            break;
        case EBallType::Bomb:
            SetMainSprite(theme.spriteBomb);
            SetOverlayShown(false);
            break;
        case EBallType::IcyBomb:
            colorSprite();
            SetOverlayShown(true);
            SetMainSprite(theme.spriteIcyBomb);
            // The turning glint; a reused object must not keep the overlay of its earlier kind.
            if (m_MaskLayer) {
                m_MaskLayer->SetSprite(theme.spriteIcyBombOverlay);
                m_MaskLayer->color = Color::White();
            }
            break;
        // The main image is made transparent and the overlay's frames carry the look. The colour
        // must be stored by now, because PlayFrames builds the frame names from mColorType.
        case EBallType::Spliting:
            if (mSprRenderer) mSprRenderer->color.a = 0;
            PlayFrames("Split_", 5, static_cast<int>(FrameAnim::EAnimEndAction::PingPong));
            break;
        case EBallType::Changing:
            if (mSprRenderer) mSprRenderer->color.a = 0;
            PlayFrames("Changing_", 11, static_cast<int>(FrameAnim::EAnimEndAction::Loop));
            break;
        case EBallType::Zombie:
            SetMainSprite(theme.spriteZombie);
            SetOverlayShown(false);
            break;
        // Has no picture of its own, so the ball keeps the picture and overlay it had.
        case EBallType::Random:
            break;
    }
    // Takes back the turn that Update gave an icy bomb's overlay; otherwise the next kind would
    // show its overlay tilted.
    if (m_MaskLayer) m_MaskLayer->Object().SetLocalEuler({0, 0, 0});
}

void Ball::PlayFrames(const char* prefix, int frameCount, int endAction) {
    if (!m_MaskLayerFramAnim) return;
    FrameAnim& anim = *m_MaskLayerFramAnim;
    // Replaces the whole list, so going from 11 changing frames to 5 split frames leaves no old
    // ones at the end.
    anim.mFrames.assign(static_cast<std::size_t>(frameCount), std::nullopt);
    anim.mFrameTime = 0.1f;
    anim.mEndActionType = static_cast<FrameAnim::EAnimEndAction>(endAction);
    auto& cache = sSplitFramesDic();
    for (int k = 0; k < frameCount; ++k) {
        std::string name = std::string(prefix) + std::string(ToString(mColorType)) + "_" + std::to_string(k);
        auto it = cache.find(name);
        if (it == cache.end()) {
            // The result is cached even when it is empty, so a missing frame is not searched for
            // again by the next ball.
            auto image = H::GetResourceSprite(name, "Balls");
            it = cache.emplace(std::move(name), std::move(image)).first;
        }
        anim.mFrames[static_cast<std::size_t>(k)] = it->second;
    }
    // An earlier ice fade must not leave the frames faint.
    if (m_MaskLayer) m_MaskLayer->color = Color::White();
    SetOverlayShown(true);
    // Switched on last, when the frames, their time and the end action are in place.
    anim.SetEnabled(true);
}

// Changes the main picture alone. Kind and overlay stay, and running split or changing frames keep
// the old colour until SetBallType is called.
void Ball::SetBallColor(EColorType colorType) {
    LookUpParts();
    mColorType = colorType;
    const int c = static_cast<int>(colorType);
    if (c >= 1 && c <= 10) SetMainSprite(BallSpriteTheme::Current().spriteBallColor[c - 1]);
    else if (mSprRenderer) mSprRenderer->ClearSprite();
}

void Ball::SetIsIce(bool ice) {
    if (ice) {
        // Returning here keeps a ball that is already iced from starting its fade again at 0.1.
        if (IsIce()) return;
        SetBallType(EBallType::Ice, mColorType);
        if (m_MaskLayer) m_MaskLayer->color.a = 0.1f;
    } else if (IsIce()) {
        // Thawing always gives a plain colour ball, whatever kind it was before it froze.
        SetBallType(EBallType::Color, mColorType);
    }
}

// The mark is hidden and not destroyed, so later alerts use it again. If it could not be made, the
// next call with true tries once more.
void Ball::ShowCollisionAlert(bool show) {
    SceneObject* mark = mCollisionAlert.Get();
    if (show) {
        if (!mark) {
            mark = BoardServices::CreateEffect("BallCollisionAlert");
            if (!mark) return;
            BoardServices::ScaleEffectToScreen(*mark);
            mark->SetParent(&Object(), true);
            mark->SetLocalPosition({0, 0, -0.01f});
            mCollisionAlert = mark->Ref();
        }
        mark->SetActive(true);
    } else if (mark) {
        mark->SetActive(false);
    }
}

bool Ball::IsCollisionAlert() const {
    SceneObject* mark = mCollisionAlert.Get();
    // The parent is compared too, so a mark that now hangs on another object does not count.
    return mark && mark->ActiveSelf() && mark->Parent() == &Object();
}

void Ball::OnShow() { mLiveTime = 0; }

void Ball::Update(float dt) {
    if (mLiveTime < kLiveTimeCap) mLiveTime += dt;
    // Alpha grows by 2 per second: from 0.1 it reaches the editor's cap of 0.7 after 0.3 seconds
    // and is held there, so the ball stays partly see-through. In play it passes 1 after about
    // 0.45 seconds and the fade stops.
    if (mBallType == EBallType::Ice && m_MaskLayer) {
        float& a = m_MaskLayer->color.a;
        if (a < 1.0f) {
            a += dt * 2.0f;
            const float cap = sInEditorMode ? kIceFadeCapEditor : kIceFadeCapPlay;
            if (a > cap) a = cap;
        }
    } else if (mBallType == EBallType::IcyBomb && m_MaskLayer) {
        SceneObject& overlay = m_MaskLayer->Object();
        Vec3 e = overlay.LocalEuler();
        e.z += kIcyBombTurnPerSecond * dt;
        overlay.SetLocalEuler(e);
    }
}

void Ball::OnContactBegin(SceneObject& other) {
    if (mIsFlyBall) return;
    if (other.Layer() != Layers::Wall) return;
    Log::Info("BallHitWall");
    // The event carries a plain Ball pointer, so a listener must cast the std::any to exactly that
    // type.
    EventMgr::FireEvent("BallHitWall", std::any(this));
}

}  // namespace rs
