/*
 * Shows the aiming aids, queue plates and level number by reading the state of Shooter, GameLogic
 * and GS_Game every frame. Update runs the clock, the C key, the one-time decoration and the intro
 * label; LateUpdate copies the current aim and ball colour into the renderers. The sprites and the
 * laser line are built once by Decorate and kept as raw pointers, which the update methods test
 * before use. Nothing is drawn for the shooter until its instance exists.
 */
#include "app/scenes/level/LevelLooks.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "board/Ball.h"
#include "platform/Log.h"
#include "platform/input/Input.h"
#include "platform/loop/Time.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiRect.h"
#include "play/FlyBall.h"
#include "play/GS_Game.h"
#include "play/GameLogic.h"
#include "play/Shooter.h"
#include "progress/GlobalData.h"

namespace rs::app {

void LevelLooks::AddToScene() { World::Create("LevelLooks").Add<LevelLooks>(); }

void LevelLooks::Update(float dt) {
    mTime += dt;
    if (Input::GetKeyDown("C")) {
        SetColorBlindMode(!ColorBlindMode());
        Log::Info(std::string("Colour-blind mode ") + (ColorBlindMode() ? "on" : "off"));
    }
    // Tried again each frame, because Decorate leaves mDecorated false while there is no Shooter.
    if (!mDecorated) Decorate();
    UpdateIntro();
}

void LevelLooks::LateUpdate(float) {
    UpdateAim();
    UpdateTrail();
    mSymbols.Update();
}

void LevelLooks::Decorate() {
    Shooter* s = Shooter::mInstance;
    if (!s) return;
    // Set before the optional parts are looked at, so an arrow, marker or glow that is null now is
    // not tried again later.
    mDecorated = true;
    if (s->m_ShootingArrow) {
        // The arrow's object sits at the launch point turned along the aim; the picture
        // reaches out from it.
        SceneObject& a = World::Create("ArrowSprite", s->m_ShootingArrow);
        auto& sr = a.Add<SpriteRenderer>();
        sr.SetSprite("Shooter/Arrow");
        sr.sortingOrder = 13;
        mArrowSprite = &a;
    }
    if (s->endPointLaser) {
        auto& sr = s->endPointLaser->Add<SpriteRenderer>();
        sr.SetSprite("Shooter/LaserEnd");
        sr.sortingOrder = 14;
        s->endPointLaser->SetLocalScale(0.7f);
    }
    if (s->m_LaserOnEffect) {
        auto& sr = s->m_LaserOnEffect->Add<SpriteRenderer>();
        sr.SetSprite("Shooter/LaserOn");
        sr.sortingOrder = 11;
    }
    SceneObject& line = World::Create("ShootingLine");
    mLaser = &line.Add<LineRenderer>();
    mLaser->sortingOrder = 13;
    mLaser->SetWidth(0.09f);
    // Plates under the queue slots, in the bottom bar.
    for (std::size_t i = 0; i < s->m_ShootingQueue.size(); ++i) {
        SceneObject* slot = s->m_ShootingQueue[i];
        SceneObject& plate = World::Create("SlotPlate" + std::to_string(i), &s->Object());
        // The plate hangs under the shooter's object but takes the slot's local position, so the
        // two line up only while the slot has that same parent.
        plate.SetLocalPosition(slot->LocalPosition() + Vec3{0, 0, 0.05f});
        auto& sr = plate.Add<SpriteRenderer>();
        sr.SetSprite(i == 0 ? "Shooter/SlotLaunch" : "Shooter/Slot");
        sr.sortingOrder = 8;
        const float ballWorld = 0.64f * slot->LocalScale().x;
        const Vec2 native = sr.NativeSize();
        // Makes the plate a quarter wider than the ball. With a slot scale of 1 the ball is 0.64
        // wide and the plate 0.8, so a picture 1.6 wide is scaled by 0.5. A picture without a
        // width keeps its scale, which avoids a division by zero.
        if (native.x > 0) plate.SetLocalScale(ballWorld * 1.25f / native.x);
    }
}

void LevelLooks::UpdateIntro() {
    GameLogic* logic = GameLogic::mInstance;
    const bool ready = logic && logic->CurStateName() == "Ready";
    // The label is built on the first frame of Ready, so its number is the level current at that
    // moment.
    if (ready && !mIntro) {
        SceneObject& canvas = UiFactory::CreateCanvas("IntroCanvas");
        mIntro = UiFactory::CreateText("LevelNumber", canvas, RectLayout::At({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 80}, {700, 200}),
                                      "<b>Level " + std::to_string(GlobalData::sCurLevel) + "</b>", 96,
                                      Color::Rgb255(255, 226, 120))
                    .Get<Text>();
        mIntro->shadow = true;
        mIntroTime = 0;
    }
    if (!mIntro) return;
    mIntroTime += Time::DeltaTime();
    // Pops in, holds, and fades as play begins.
    const float in = std::min(1.0f, mIntroTime / 0.25f);
    // While Ready lasts, the alpha follows the pop-in: 0.1 s gives 0.4, and it is full from 0.25
    // s. Afterwards it drops by 3 per second, so a full label is gone in about a third of a
    // second.
    mIntro->color.a = ready ? in : std::max(0.0f, mIntro->color.a - Time::DeltaTime() * 3.0f);
    if (mIntro->color.a <= 0 && !ready) {
        mIntro->Object().Root().SetActive(false);
    } else if (ready) {
        mIntro->Object().Root().SetActive(true);
    }
}

void LevelLooks::UpdateAim() {
    Shooter* s = Shooter::mInstance;
    if (!s) return;
    if (mArrowSprite) {
        auto* sr = mArrowSprite->Get<SpriteRenderer>();
        const Vec2 native = sr ? sr->NativeSize() : Vec2{};
        if (native.x > 0 && native.y > 0) {
            const float len = std::max(0.01f, Shooter::arrowSize.x);
            mArrowSprite->SetLocalScale(Vec3{len / native.x, Shooter::arrowSize.y / native.y, 1});
            // Moves the picture half its length along the aim, so that a centred picture starts at
            // the launch point: length 2 puts its middle at 1 and covers 0 to 2. The 0.01 minimum
            // above keeps the scale from reaching zero.
            mArrowSprite->SetLocalPosition({len * 0.5f, 0, -0.01f});
            sr->color = s->mLineStartColor;
            sr->color.a = 0.9f;
        }
    }
    if (mLaser) {
        const bool show = s->mShootingLineReflection && s->mLineShown && Shooter::list.size() > 1;
        // An empty list wipes the line left from the last frame; a single point makes no line
        // either.
        mLaser->SetPositions(show ? Shooter::list : std::vector<Vec3>{});
        mLaser->SetColors(s->mLineStartColor, s->mLineEndColor);
    }
    if (s->m_LaserOnEffect && s->m_LaserOnEffect->ActiveSelf()) {
        s->m_LaserOnEffect->SetLocalEuler({0, 0, mTime * 90.0f});
        // The glow turns a quarter circle per second while its scale swings between 0.72 and 0.88.
        s->m_LaserOnEffect->SetLocalScale(0.8f + 0.08f * std::sin(mTime * 5.0f));
    }
}

void LevelLooks::UpdateTrail() {
    GS_Game* game = GS_Game::mInstance;
    FlyBall* flying = game ? game->CurrentFlyBall() : nullptr;
    if (!flying) return;
    SceneObject& fly = flying->Object();
    if (auto* tr = fly.GetInChildren<TrailRenderer>()) {
        Color c = Ball::GetBallColor(Shooter::lastColorBall);
        c.a = 0.6f;
        tr->startColor = c;
        c.a = 0;
        // The tail end has the same colour at zero alpha, so the trail fades out instead of
        // changing colour.
        tr->endColor = c;
    }
}

}  // namespace rs::app
