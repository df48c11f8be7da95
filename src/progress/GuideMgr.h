#pragma once
// Tutorial guides in one overlay. A table guide is a guide-table row asked for by name: its text
// comes from the string table, it may chain to a next guide, may be shown only once, and how
// often it was closed is saved under "guide:" + name. An item guide is a one-off card (title,
// text, picture) from the caller. The two kinds are kept apart: closing an item guide never
// counts, chains or finishes a table guide; a table guide showing when a card comes waits under
// it (with its chain and finish action) and returns when the card closes. Either closes with a
// tap once shown for over 1 s.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace rs {

class GuideData;
class SceneObject;

class GuideMgr : public Component {
public:
    static inline GuideMgr* mInstance = nullptr;
    static constexpr std::string_view kKeyPrefix = "guide:";

    std::map<std::string, const GuideData*, std::less<>> mGuideDataDic;
    std::map<std::string, std::int32_t, std::less<>> mGuideFinishCountDic;
    const GuideData* mCurGuideData = nullptr;
    ObjRef mTargetObj;
    std::function<void()> mFinishAction;
    float mShowTime = 0.0f;

    // The overlay's state; its look comes with the window front end.
    bool m_CanvasActive = false;
    bool mPanelGuideShown = false;
    bool mPanelGuideItemShown = false;
    std::string m_Text;
    std::string m_Title;
    std::string m_TextTipItem;
    std::string imageItem;  // sprite resource name

    static void ShowGuide(const std::string& guideName, SceneObject* targetObj = nullptr,
                          std::function<void()> finishAction = {});
    static void ShowGuideItem(const std::string& itemName, const std::string& guideContent,
                              const std::string& spriteItem);
    static void CloseGuide();
    static bool IsShowing();
    // The close count of a guide (0 for one never closed).
    static std::int32_t FinishCount(std::string_view guideName);

    void _ShowGuide(const std::string& guideName, SceneObject* targetObj, std::function<void()> finishAction);
    void _ShowGuideItem(const std::string& itemName, const std::string& guideContent, const std::string& spriteItem);
    void _CloseGuide();
    // Builds the guide list and reads the saved counts.
    void LoadGuides();
    // One frame: advances the visible time and closes on a tap after the first second.
    void Tick(float dt, bool tapped);

    // Replaces where taps come from (default: the end of the first touch or the release of the
    // primary mouse button, read from Input).
    static void SetTapSource(std::function<bool()> source) { sTapSource = std::move(source); }

    void OnCreate() override;
    void Update(float dt) override;
    void OnDestroy() override;

    static void ResetStatics();

private:
    void ShowOverlay(bool tableGuide);
    void SaveCounts();
    bool mItemGuideShown = false;
    static inline std::function<bool()> sTapSource;
};

}  // namespace rs
