#pragma once
// One ball object: on the board, in the shooter's queue, in flight or falling. Its kind and
// colour decide its looks: a main image and an overlay above it (ice, split and changing frames,
// the icy bomb's turning glint).
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "board/BallEnums.h"
#include "platform/math/Vec.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace rs {

class SpriteRenderer;
class FrameAnim;

class Ball : public Component {
public:
    EBallType mBallType = EBallType::Color;
    EColorType mColorType = EColorType::Rand;
    std::int32_t mLayer = 0, mPhase = 0, mIndex = 0;

    SpriteRenderer* m_MaskLayer = nullptr;         // the overlay image (child "MaskLayer")
    FrameAnim* m_MaskLayerFramAnim = nullptr;      // its frame animator
    SpriteRenderer* mSprRenderer = nullptr;        // the main image
    ObjRef mCollisionAlert;                        // the alert mark, made on first need
    bool mSelected = false;                        // editor selection
    bool mIsFlyBall = false;                       // not a resting board ball
    float mLiveTime = 0.0f;                        // seconds since last shown
    // Scratch mark of the board's searches; meaningless outside them.
    std::uint32_t mSearchMark = 0;

    static inline bool sInEditorMode = false;

    void Init(EBallType ballType, EColorType colorType, int layer, int phase, int index);
    void SetBallType(EBallType ballType, EColorType colorType);
    void SetBallColor(EColorType colorType);

    static std::optional<ImageInfo> GetBallSprite(EColorType colorType);
    static Color GetBallColor(EColorType colorType);

    bool IsIce() const { return mBallType == EBallType::Ice; }
    void SetIsIce(bool ice);
    bool IsIcyBomb() const { return mBallType == EBallType::IcyBomb; }
    bool IsSpliting() const { return mBallType == EBallType::Spliting; }
    bool IsChanging() const { return mBallType == EBallType::Changing; }
    bool IsZombie() const { return mBallType == EBallType::Zombie; }

    void ShowCollisionAlert(bool show);
    bool IsCollisionAlert() const;

    static const std::optional<ImageInfo>& StoneSprite();
    static const std::optional<ImageInfo>& IceSprite();
    static const std::optional<ImageInfo>& BombSprite();
    static const std::optional<ImageInfo>& IcyBombSprite();
    static const std::optional<ImageInfo>& ZombieSprite();

    // Cache of split and changing frame images by frame name, shared by all balls.
    static std::map<std::string, std::optional<ImageInfo>, std::less<>>& sSplitFramesDic();
    // Clears the static caches (a fresh world).
    static void ResetStatics();

    void OnShow() override;
    void Update(float dt) override;
    void OnContactBegin(SceneObject& other) override;

private:
    void LookUpParts();
    void SetMainSprite(const std::string& name);
    void SetOverlayShown(bool shown);
    void PlayFrames(const char* prefix, int frameCount, int endAction);
};

}  // namespace rs
