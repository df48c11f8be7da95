#pragma once
// A one-off tip panel ("three stars earn more"), shown at most once per run and twice in all.
// It closes only after it has been open for two seconds, so a stray tap cannot skip it.
#include <functional>
#include <string_view>

#include "platform/scene/Component.h"

namespace rs {

class Image;
class SceneObject;

class TipOf3Stars : public Component {
public:
    static inline TipOf3Stars* mInstance = nullptr;
    static constexpr std::string_view kShowCountKey = "TipOf3StarsShowCount";
    static constexpr float EnableClickDelay = 2.0f;
    static constexpr int kMaxShowCount = 2;

    Image* mBlackMask = nullptr;
    SceneObject* mTapToContinue = nullptr;

    static bool ShouldShow();
    static void Show(std::function<void()> closeAction);
    void OnCloseBtn();

    bool IsOpen() const { return mOpen; }
    float OpenTime() const { return mOpenTime; }

    void OnCreate() override;
    void OnDestroy() override;
    void Update(float dt) override;

    // Forgets the showing of this run (a fresh world).
    static void ResetStatics() { sShownThisRun = false; }

private:
    void _Show();
    static inline bool sShownThisRun = false;
    std::function<void()> mCloseAction;
    bool mOpen = false;
    float mOpenTime = 0;
};

}  // namespace rs
