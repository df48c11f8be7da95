// The editor's frame: the held new ball, the drag selection and the shortcut keys.
#include <algorithm>

#include "authoring/editor/EditorKeys.h"
#include "authoring/editor/MapEditor.h"
#include "board/Ball.h"
#include "board/GameMap.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/ui/ToolGui.h"

namespace rs {

namespace {
constexpr float kHeldZ = -0.1f;
// Selected balls are drawn darker and bluish.
constexpr Color kSelectedTint{0.55f, 0.65f, 1.0f, 1.0f};

// Checks both the tool panels and the platform's own UI, so a click on either does not reach the
// board behind it.
bool PointerOverPanel() { return ToolGui::Current().PointerOverPanel() || Input::IsPointerOverUI(); }
}  // namespace

// The z that comes from the camera is overwritten, so the result lies at one fixed depth whatever
// the view. Without a main camera the result is the origin at that depth.
Vec3 MapEditor::MouseWorldPoint() {
    const Camera* cam = Camera::Main();
    Vec3 p = cam ? cam->ScreenToWorld(Input::MousePosition()) : Vec3{};
    p.z = kHeldZ;
    return p;
}

// Finds the ball whose centre is nearest to the point in x and y; z plays no part. The reach is
// half a ball's diameter times the centre object's x scale, so a diameter of 1 at scale 0.5 gives
// 0.25. A ball exactly at that distance is not hit, because the comparison is strict.
Ball* MapEditor::BallAt(Vec3 world) const {
    const GameMap* map = Board();
    if (!map) return nullptr;
    const SceneObject* centre = map->GetCenter();
    const float radius = GameMap::BallDiameter() * (centre ? centre->LocalScale().x : 1.0f) * 0.5f;
    Ball* best = nullptr;
    float bestDist = radius;
    map->mBallDic.ForEach([&](const std::string&, Ball* b) {
        const Vec3 p = b->Object().Position();
        const float d = Vec2::Distance(p.xy(), world.xy());
        if (d < bestDist) {
            bestDist = d;
            best = b;
        }
    });
    return best;
}

void MapEditor::Update() {
    if (AskingUnsaved()) return;
    // A visible input takes the whole frame, so keys released while typing do not also run
    // shortcuts.
    if (EditorInput::IsVisible()) {
        mInput.Update();
        return;
    }
    if (!HasBoard()) {
        if (EditorKeys::ReleasedThisFrame("Open")) OnLoadMapBtn();
        else if (EditorKeys::ReleasedThisFrame("Quit")) RequestQuit();
        return;
    }
    // Tested once a frame, so the click that places a held ball does not start a drag in the same
    // frame. Shortcuts wait too: no undo or delete runs while a ball is held.
    if (HoldingBall()) {
        UpdatePlacing();
    } else {
        UpdateSelection();
        RunShortcuts();
    }
    ShowSelectionLooks();
}

void MapEditor::UpdatePlacing() {
    SceneObject* held = mHoldingNewBall.Get();
    GameMap* map = Board();
    if (!held || !map) return;
    held->SetPosition(MouseWorldPoint());
    if (Input::GetMouseButtonDown(0) && !PointerOverPanel()) {
        const Ball* ball = held->Get<Ball>();
        const EBallType kind = ball ? ball->mBallType : EBallType::Color;
        const EColorType color = ball ? ball->mColorType : EColorType::Rand;
        const std::string id = map->GetBallIDByPosition(MouseWorldPoint());
        // The slot must have an id and be free. The undo step is saved inside this test and before
        // the ball is made, so a click that places nothing adds no step.
        if (!id.empty() && !map->GetBall(id)) {
            SaveUndoStep();
            int layer = 0, phase = 0, index = 0;
            GameMap::ParseBallID(id, layer, phase, index);
            map->CreateANewBall(kind, color, layer, phase, index);
        }
        // The click ends the hold whether or not a ball was placed. Kind and colour were copied
        // earlier because the held object is gone after this.
        World::DestroyImmediate(*held);
        mHoldingNewBall = {};
        // Marked as changed even when the click missed every empty slot.
        mDirty = true;
        UpdateColorCountLine();
        return;
    }
    // Releasing the right button drops the held ball and leaves the board, the undo steps and
    // mDirty alone.
    if (Input::GetMouseButtonUp(1)) {
        World::DestroyImmediate(*held);
        mHoldingNewBall = {};
    }
}

void MapEditor::UpdateSelection() {
    if (Input::GetMouseButtonDown(0) && !PointerOverPanel()) {
        mMouseDown = true;
        mMouseDownPos = MouseWorldPoint();
        mMouseTouchedBalls.clear();
    }
    // The release frame of a drag still counts: a quick tap selects the ball under it. A release
    // that ends no drag (the click that placed a held ball) selects nothing.
    const bool dragging = mMouseDown;
    if (Input::GetMouseButtonUp(0)) mMouseDown = false;
    if (!dragging) return;
    Ball* ball = BallAt(MouseWorldPoint());
    if (!ball) return;
    const ObjRef ref = ball->Object().Ref();
    // A ball is handled once per drag, so it keeps its first result even if Shift changes while
    // the pointer rests on it. The list is emptied at the next press.
    if (std::find(mMouseTouchedBalls.begin(), mMouseTouchedBalls.end(), ref) != mMouseTouchedBalls.end()) return;
    ball->mSelected = !EditorKeys::Held("Shift");
    mMouseTouchedBalls.push_back(ref);
}

// Runs after UpdateSelection, so a shortcut acts on a selection that includes this frame's change.
void MapEditor::RunShortcuts() {
    // The first that matches acts, in this order.
    if (EditorKeys::ReleasedThisFrame("Add")) OnCreateOneBtn();
    else if (EditorKeys::ReleasedThisFrame("Delete")) OnDeleteBalls();
    else if (EditorKeys::ReleasedThisFrame("Undo")) Undo();
    else if (EditorKeys::ReleasedThisFrame("Redo") || EditorKeys::ReleasedThisFrame("Redo2")) Redo();
    else if (EditorKeys::ReleasedThisFrame("ChangeColor")) OnChangeColorBtn();
    else if (EditorKeys::ReleasedThisFrame("AddLayer")) OnCreateBallLayerBtn();
    else if (EditorKeys::ReleasedThisFrame("Save")) OnSaveMapBtn();
    else if (EditorKeys::ReleasedThisFrame("Open")) OnLoadMapBtn();
    else if (EditorKeys::ReleasedThisFrame("InputCmd")) InputCmd();
    else if (Input::GetKeyUp("Escape")) OnSelectNoneBtn();
    else if (EditorKeys::ReleasedThisFrame("PlayTest")) {
        // The callback may be unset; the key still counts as handled, and Quit is not looked at in
        // that frame.
        if (onPlayTest) onPlayTest();
    } else if (EditorKeys::ReleasedThisFrame("Quit")) RequestQuit();
}

void MapEditor::ShowSelectionLooks() {
    GameMap* map = Board();
    if (!map) return;
    // Writes the colour for selected and unselected balls alike, so a deselected ball turns white
    // again without a reset elsewhere.
    auto look = [](Ball* b) {
        SpriteRenderer* sr = b->mSprRenderer;
        if (!sr) return;
        // A ball that keeps colour 0 has no colour picture; the editor shows the blank one.
        if (!sr->Sprite() && b->mColorType == EColorType::Rand && b->mBallType != EBallType::Ice) sr->SetSprite("Balls/Rand");
        sr->color = b->mSelected ? kSelectedTint : Color::White();
    };
    map->mBallDic.ForEach([&](const std::string&, Ball* b) { look(b); });
    if (SceneObject* held = mHoldingNewBall.Get())
        if (Ball* b = held->Get<Ball>()) look(b);
}

}  // namespace rs
