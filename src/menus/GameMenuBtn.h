#pragma once
// The in-level menu button: folds a short column of sub-buttons out of one anchor and back. The
// last sub-button is the anchor; it never moves, the others fly from it to their laid-out places
// (ease-out-back, a slight overshoot) and back into it (ease-in-back). Positions are the
// sub-buttons' anchored positions on their shared parent.
#include <vector>

#include "platform/math/Vec.h"
#include "platform/scene/Component.h"

namespace rs {

class Button;
class SceneObject;

class GameMenuBtn : public Component {
public:
    static constexpr float kStartDelay = 0.1f;
    static constexpr float kMoveTime = 0.1f;
    static constexpr float kStagger = 0.05f;

    std::vector<SceneObject*> m_SubMenuBtns;
    // The button that opens the column; the "Menu" key (Escape, the pad's Start) presses it while
    // nothing covers it, and folds the column back in.
    Button* m_MenuBtn = nullptr;
    std::vector<Vec3> mSubMenuBtnInitPosList;
    bool mSubMenuVisible = false;

    void ToggleSubmenu();
    // True while a fold moves buttons or waits to hide them.
    bool Folding() const { return mFold.running; }
    // Whether the start-up recording has happened.
    bool Ready() const { return mReady; }

    void OnShow() override;
    void Update(float dt) override;

    static Vec3 PositionOf(const SceneObject& obj);
    static void SetPositionOf(SceneObject& obj, Vec3 p);

private:
    struct Move {
        SceneObject* obj = nullptr;
        Vec3 from, to;
        float delay = 0;
    };
    struct Fold {
        bool running = false;
        bool out = false;
        float elapsed = 0;
        float hideAt = -1;  // fold-in: hide everything at this time
        std::vector<Move> moves;
    };
    void Record();
    void StartFoldOut();
    void StartFoldIn();
    void StepFold(float dt);

    Fold mFold;
    bool mReady = false;
    float mSinceShown = 0;
};

}  // namespace rs
