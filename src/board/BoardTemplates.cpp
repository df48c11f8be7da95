/*
 * Registers builder functions that assemble a ball and the centre from components. A ball is a
 * sprite with a child mask object for its overlay, plus a body and the Ball component; the centre
 * has a sprite, a body and BallCenter.
 */
#include "board/BoardTemplates.h"

#include "board/Ball.h"
#include "board/BallCenter.h"
#include "board/BallPhysics.h"
#include "board/FrameAnim.h"
#include "board/GameMap.h"
#include "platform/pool/Templates.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace rs {

namespace {
constexpr int kBallSortingOrder = 10;
}

void RegisterBoardTemplates() {
    Templates::Register("BallPrefabs/Ball", [](SceneObject& obj) {
        obj.SetLayer(Layers::Ball);
        auto& main = obj.Add<SpriteRenderer>();
        main.sortingOrder = kBallSortingOrder;
        SceneObject& mask = World::Create("MaskLayer", &obj);
        // The mask sits slightly off the ball's plane and sorts at 11 against the ball's 10, so
        // the overlay is drawn on top.
        mask.SetLocalPosition({0, 0, -0.001f});
        auto& overlay = mask.Add<SpriteRenderer>();
        overlay.sortingOrder = kBallSortingOrder + 1;
        auto& anim = mask.Add<FrameAnim>();
        anim.SetEnabled(false);
        mask.SetActive(false);
        // The diameter is read when the builder runs, not captured at registration. Ball is added
        // last, once the renderer, mask and body exist.
        BallPhysics::AddBallBody(obj, GameMap::BallDiameter() * 0.5f);
        obj.Add<Ball>();
    });
    Templates::Register("BallPrefabs/Center", [](SceneObject& obj) {
        obj.SetLayer(Layers::BallCenter);
        obj.SetLocalScale(kCenterTemplateScale);
        auto& sprite = obj.Add<SpriteRenderer>();
        sprite.SetSprite("Balls/Center");
        sprite.sortingOrder = kBallSortingOrder;
        BallPhysics::AddCenterBody(obj, kCenterRadius);
        obj.Add<BallCenter>();
    });
}

}  // namespace rs
