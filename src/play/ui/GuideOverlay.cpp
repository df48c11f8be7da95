/*
 * Builds the guide canvas in code and keeps it matching GuideMgr. Build creates an always active
 * driver object and a separate canvas, and stores on the driver the pointers that need updating.
 * From then on LateUpdate calls Sync, which copies visibility, texts and picture from the manager.
 * Data flows one way: the overlay reads the manager and never writes to it.
 */
#include "play/ui/GuideOverlay.h"

#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "progress/GuideMgr.h"
#include "play/ui/UiWorld.h"

namespace rs {
namespace {
// White at an alpha of 40 out of 255, used both when the picture is built and whenever no sprite
// is set.
constexpr Color kNoPicture = Color::Rgb255(255, 255, 255, 40);
}  // namespace

// Each call creates a new driver and canvas without looking for an existing one, so call it once
// for each overlay wanted.
GuideOverlay& GuideOverlay::Build() {
    // The driver stays active; only the canvas it shows comes and goes.
    SceneObject& driver = World::Create("GuideOverlay");
    auto& g = driver.Add<GuideOverlay>();
    SceneObject& canvas = UiFactory::CreateCanvas("GuideCanvas", 800);
    g.m_Canvas = &canvas;
    UiFactory::CreatePanel("Dim", canvas, RectLayout::Stretch(), Color::Rgb255(0, 0, 0, 150));

    SceneObject& panel = UiFactory::CreatePanel("panelGuide", canvas,
                                                RectLayout::At({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 120}, {600, 300}),
                                                Color::Rgb255(16, 70, 120, 235));
    g.panelGuide = &panel;
    g.m_Text = UiFactory::CreateText("m_Text", panel, RectLayout::Stretch(30, 30, 30, 30), "", 34).Get<Text>();

    SceneObject& card = UiFactory::CreatePanel("panelGuideItem", canvas,
                                               RectLayout::At({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 80}, {600, 560}),
                                               Color::Rgb255(16, 70, 120, 235));
    g.panelGuideItem = &card;
    SceneObject& title = UiFactory::CreateText("m_Title", card, RectLayout::At({0.5f, 1}, {0.5f, 1}, {0, -24}, {560, 70}),
                                               "", 48, Color::Rgb255(255, 220, 90));
    title.Get<Text>()->shadow = true;
    g.m_Title = title.Get<Text>();
    SceneObject& pic = UiFactory::CreatePanel("imageItem", card, RectLayout::At({0.5f, 1}, {0.5f, 1}, {0, -110}, {220, 220}),
                                              kNoPicture);
    g.imageItem = pic.Get<Image>();
    g.imageItem->preserveAspect = true;
    g.m_TextTipItem =
        UiFactory::CreateText("m_TextTipItem", card, RectLayout::At({0.5f, 0}, {0.5f, 0}, {0, 70}, {540, 160}), "", 34)
            .Get<Text>();
    UiFactory::CreateText("TapToContinue", canvas, RectLayout::At({0.5f, 0}, {0.5f, 0}, {0, 200}, {600, 60}),
                          "Tap to continue", 30, Color::Rgb255(220, 230, 255));
    // The canvas starts hidden, and Sync activates it once the manager says the guide is showing.
    // The driver cannot sit on this canvas, or hiding it would also stop the updates that bring it
    // back.
    canvas.SetActive(false);
    return g;
}

void GuideOverlay::LateUpdate(float) { Sync(); }

void GuideOverlay::Sync() {
    const GuideMgr* mgr = GuideMgr::mInstance;
    // A missing manager counts as not showing, so the canvas is hidden when the manager goes away.
    const bool showing = mgr && mgr->m_CanvasActive;
    // The state is compared first, so SetActive is called only on a change and not on every frame.
    if (m_Canvas && m_Canvas->ActiveSelf() != showing) m_Canvas->SetActive(showing);
    // While hidden, the panels and texts keep their last contents; they are brought up to date in
    // the same call that shows the canvas again.
    if (!showing) return;
    if (panelGuide && panelGuide->ActiveSelf() != mgr->mPanelGuideShown) panelGuide->SetActive(mgr->mPanelGuideShown);
    if (panelGuideItem && panelGuideItem->ActiveSelf() != mgr->mPanelGuideItemShown)
        panelGuideItem->SetActive(mgr->mPanelGuideItemShown);
    if (m_Text) m_Text->text = mgr->m_Text;
    if (m_Title) m_Title->text = mgr->m_Title;
    if (m_TextTipItem) m_TextTipItem->text = mgr->m_TextTipItem;
    // The picture is set only when its name differs from the last one applied. That name survives
    // hiding, so reopening with the same picture does not set it again.
    if (imageItem && mShownSprite != mgr->imageItem) {
        mShownSprite = mgr->imageItem;
        UiWorld::SetPicture(*imageItem, mShownSprite);
        // The faint plate is only the place of a missing picture; a picture shows in full.
        imageItem->color = imageItem->Sprite().empty() ? kNoPicture : Color::White();
    }
}

}  // namespace rs
