/*
 * Builds the objects of the level scene and registers the shot ball's template. RegisterGameScene
 * has to run before the scene can be loaded by name; BuildGameScene then creates the camera,
 * walls, fish manager, shooter and level machine in that order and wires them together by pointers
 * and references. The layout functions turn panel rectangles given in canvas pixels into world
 * units, and the walls receive the same rectangles, so the shooter's height and the walls start
 * from one set of numbers.
 */
#include "play/GameScene.h"

#include "board/Ball.h"
#include "board/BallPhysics.h"
#include "board/BoardServices.h"
#include "board/BoardTemplates.h"
#include "board/FishMgr.h"
#include "board/FrameAnim.h"
#include "board/GameMap.h"
#include "platform/physics/Physics.h"
#include "platform/pool/Templates.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Layers.h"
#include "platform/scene/World.h"
#include "play/FlyBall.h"
#include "play/GS_Game.h"
#include "play/GS_Ready.h"
#include "play/GS_Result.h"
#include "play/GameLogic.h"
#include "play/Shooter.h"

namespace rs {

namespace {
// Gives a panel's edge as a fraction of the canvas, taking the anchored position as the panel's
// centre measured from the canvas centre; sign +1 picks the upper edge and -1 the lower. The top
// bar's lower edge is (560 - 80) / 1280 + 0.5 = 0.875.
float Edge(float anchored, float size, float canvas, float sign) { return (anchored + sign * size / 2) / canvas + 0.5f; }
}  // namespace

float GameSceneLayout::CameraSize() {
    const float top = Edge(kUpPanel.anchoredPosition.y, kUpPanel.sizeDelta.y, kCanvas.y, -1);
    const float bottom = Edge(kDownPanel.anchoredPosition.y, kDownPanel.sizeDelta.y, kCanvas.y, +1);
    // At orthographic size 5 the view is 10 units high, so h is the gap between the two bars in
    // units: (0.875 - 0.1875) * 10 = 6.875. Scaling the size by 7.5 / 6.875 gives about 5.45, at
    // which the same gap spans kWallRange units.
    const float h = (top - bottom) * 2.0f * 5.0f;
    return kWallRange / h * 5.0f;
}

float GameSceneLayout::BottomFaceY() {
    const float bottom = Edge(kDownPanel.anchoredPosition.y, kDownPanel.sizeDelta.y, kCanvas.y, +1);
    // An offset from the middle of the view times its half-height: (0.1875 - 0.5) * 2 * 5.45 is
    // about -3.41, which puts LaunchY near -2.96. This holds for a camera at y = 0, as
    // BuildGameScene places it.
    return (bottom - 0.5f) * 2.0f * CameraSize();
}

float GameSceneLayout::LaunchY() { return BottomFaceY() + 0.45f; }

void RegisterGameScene() {
    RegisterBoardTemplates();
    Templates::Register("BallPrefabs/FlyBall", [](SceneObject& obj) {
        obj.SetLayer(Layers::FlyBall);
        auto& main = obj.Add<SpriteRenderer>();
        main.sortingOrder = 10;
        // The mask is drawn one sorting order above the ball and a hair nearer the camera, and
        // stays hidden with its animation off until something turns it on.
        SceneObject& mask = World::Create("MaskLayer", &obj);
        mask.SetLocalPosition({0, 0, -0.001f});
        mask.Add<SpriteRenderer>().sortingOrder = 11;
        mask.Add<FrameAnim>().SetEnabled(false);
        mask.SetActive(false);
        BallPhysics::AddBallBody(obj, GameMap::BallDiameter() * 0.5f);
        obj.Add<Ball>();
        obj.Add<FlyBall>();
    });
    World::RegisterScene("Game", [] { BuildGameScene(); });
}

void BuildGameScene() {
    SceneObject& camObj = World::Create("Main Camera");
    camObj.SetPosition({0, 0, -10});
    auto& cam = camObj.Add<Camera>();
    cam.orthographicSize = 5.0f;
    cam.pixelWidth = GameSceneLayout::kCanvas.x;
    cam.pixelHeight = GameSceneLayout::kCanvas.y;

    // Walls first: the board measures its distance to the top wall when the map loads.
    SceneObject& wallsObj = World::Create("Walls");
    auto& walls = wallsObj.Add<Walls>();
    auto makeWall = [&](const char* name, Vec3 pos, Vec3 scale) {
        SceneObject& w = World::Create(name, &wallsObj);
        w.SetLayer(Layers::Wall);
        w.SetTag("Wall");
        w.SetLocalScale(scale);
        w.SetPosition(pos);
        // A unit box: the wall's scale is its size.
        w.Add<BoxCollider>(Vec2{1, 1});
        return &w;
    };
    walls.m_TopWall = makeWall("TopWall", {0, 6, 0}, {20, 1, 1});
    walls.m_BottomWall = makeWall("BottomWall", {0, -6, 0}, {20, 1, 1});
    walls.m_LeftWall = makeWall("LeftWall", {-4, 0, 0}, {1, 30, 1});
    walls.m_RightWall = makeWall("RightWall", {4, 0, 0}, {1, 30, 1});
    walls.m_UIUpPanel = GameSceneLayout::kUpPanel;
    walls.m_UIDownPanel = GameSceneLayout::kDownPanel;
    walls.m_UILeftPanel = GameSceneLayout::kLeftPanel;
    walls.m_UIRightPanel = GameSceneLayout::kRightPanel;
    walls.m_UIPanelCanvas = GameSceneLayout::kCanvas;
    walls.wallRange = GameSceneLayout::kWallRange;
    walls.m_Camera = &cam;
    // The board measures its reach to the screen's edges through this camera.
    BoardServices::screenEdges = [](Vec3 p) {
        ScreenEdgePoints e;
        // The camera is looked up on each call, so the stored function keeps no pointer into this
        // scene; without a camera the default points are returned.
        Camera* c = Camera::Main();
        if (!c) return e;
        const Vec3 v = c->WorldToViewportPoint(p);
        // Each edge point keeps the other viewport coordinate of p, so it lies straight above p or
        // level with it.
        e.top = c->ViewportToWorldPoint({v.x, 1, p.z});
        e.left = c->ViewportToWorldPoint({0, v.y, p.z});
        e.right = c->ViewportToWorldPoint({1, v.y, p.z});
        return e;
    };

    SceneObject& fishObj = World::Create("FishMgr");
    fishObj.Add<FishMgr>();

    // The shooter stands in the bottom bar; its first slot, the launch point, just above the wall.
    SceneObject& shooterObj = World::Create("Shooter");
    shooterObj.SetPosition({0, GameSceneLayout::LaunchY(), 0});
    auto& shooter = shooterObj.Add<Shooter>();
    for (int i = 0; i < GameSceneLayout::kQueueSlots; ++i) {
        SceneObject& slot = World::Create("ShootingBall" + std::to_string(i), &shooterObj);
        // Slot 0 sits on the launch point; the waiting slots stand to its right and 0.35 lower, at
        // x = 0.97, 1.39, 1.81 and 2.23.
        slot.SetLocalPosition(i == 0 ? Vec3{0, 0, 0} : Vec3{0.55f + 0.42f * static_cast<float>(i), -0.35f, 0});
        slot.SetLocalScale(i == 0 ? 0.85f : 0.65f);
        slot.Add<SpriteRenderer>().sortingOrder = 12;
        // The push order is the queue order: Shooter draws queue entry i in slot i.
        shooter.m_ShootingQueue.push_back(&slot);
    }
    auto child = [](const char* name, SceneObject* parent) {
        SceneObject& o = World::Create(name, parent);
        o.SetActive(false);
        return &o;
    };
    shooter.m_TempBall = child("TempBall", &shooterObj);
    shooter.m_LaserOnEffect = child("LaserOnEffect", &shooterObj);
    shooter.endPointLaser = child("EndPointLaser", &shooterObj);
    shooter.m_ShootingArrow = child("ShootingArrow", &shooterObj);

    SceneObject& logicObj = World::Create("GameLogic");
    auto& logic = logicObj.Add<GameLogic>();
    logic.mStartupStateName = "Ready";
    SceneObject& readyObj = World::Create("Ready", &logicObj);
    readyObj.Add<GS_Ready>().m_SceneBg = &World::Create("SceneBg");
    SceneObject& gameObj = World::Create("Game", &logicObj);
    auto& game = gameObj.Add<GS_Game>();
    game.m_Walls = &walls;
    // The first level's pointing hand, drawn over the board.
    SceneObject* hand = child("Hand", nullptr);
    auto& handLook = hand->Add<SpriteRenderer>();
    handLook.SetSprite("UI/Hand");
    handLook.sortingOrder = 40;
    game.hand = hand->Ref();
    game.objectLaser = child("ObjectLaser", nullptr)->Ref();
    game.m_UseSpinTip = child("UseSpinTip", nullptr)->Ref();
    game.m_UseLaserTip = child("UseLaserTip", nullptr)->Ref();
    game.m_UpPanelUI = child("UpPanelUI", nullptr)->Ref();
    game.m_DownPanelUI = child("DownPanelUI", nullptr)->Ref();
    World::Create("Result", &logicObj).Add<GS_Result>();
}

}  // namespace rs
