#include "authoring/editor/EditorScene.h"

#include <algorithm>

#include "authoring/editor/MapEditor.h"
#include "board/BoardTemplates.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/ui/ToolGui.h"

namespace rs {

namespace {
constexpr float kViewSize = 3.5f;  // half the view's height at zoom 1, in world units
constexpr float kMinSize = 1.5f, kMaxSize = 20.0f;
constexpr float kZoomStep = 1.15f;

// Runs the editor each frame and moves the camera for the wheel and the right button.
class EditorDriver : public Component {
public:
    void Update(float) override {
        if (MapEditor* editor = MapEditor::mInstance) {
            editor->Update();
            ViewInput(*editor);
        }
    }
private:
    void ViewInput(const MapEditor& editor) {
        Camera* cam = Camera::Main();
        if (!cam) return;
        if (const float wheel = ToolGui::Current().BoardWheel(); wheel != 0) {
            // The world point under the mouse stays put.
            const Vec3 before = cam->ScreenToWorld(Input::MousePosition());
            cam->orthographicSize = std::clamp(cam->orthographicSize * (wheel > 0 ? 1.0f / kZoomStep : kZoomStep), kMinSize, kMaxSize);
            const Vec3 after = cam->ScreenToWorld(Input::MousePosition());
            SceneObject& o = cam->Object();
            o.SetPosition(o.Position() + Vec3{before.x - after.x, before.y - after.y, 0});
        }
        // The right button drops a held ball; otherwise it drags the view.
        const Vec2 mouse = Input::MousePosition();
        if (Input::GetMouseButtonDown(1)) mPanning = !editor.HoldingBall() && !ToolGui::Current().PointerOverPanel();
        if (!Input::GetMouseButton(1)) mPanning = false;
        if (mPanning) {
            const Vec3 a = cam->ScreenToWorld(mLastMouse), b = cam->ScreenToWorld(mouse);
            SceneObject& o = cam->Object();
            o.SetPosition(o.Position() + Vec3{a.x - b.x, a.y - b.y, 0});
        }
        mLastMouse = mouse;
    }
    bool mPanning = false;
    Vec2 mLastMouse;
};
}  // namespace

void BuildEditorScene() {
    RegisterBoardTemplates();
    SceneObject& camObj = World::Create("Main Camera");
    camObj.SetTag("MainCamera");
    camObj.SetPosition({0, 0, -10});
    auto& cam = camObj.Add<Camera>();
    cam.orthographicSize = kViewSize;
    World::Create("MapEditor").Add<EditorDriver>();
    if (MapEditor* editor = MapEditor::mInstance) editor->OnSceneStart();
}

void RegisterEditorScene() {
    if (!World::HasScene(kEditorScene)) World::RegisterScene(kEditorScene, BuildEditorScene);
}

}  // namespace rs
