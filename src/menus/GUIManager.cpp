/*
 * Builds big panels on demand and remembers them by name. A request first tries the remembered
 * object, then a registered builder, and for the shop falls back to a plain placeholder built
 * here. Builders outlive a scene while panels are held as references that may go stale, so a panel
 * lost with its scene is rebuilt at the next request.
 */
#include "menus/GUIManager.h"

#include "platform/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace rs {

void ShopPanel::ShowShop() { Open(Section::Top); }
void ShopPanel::ShowPowerShop() { Open(Section::Items); }
void ShopPanel::GoToPanelGem() { Open(Section::Gems); }
void ShopPanel::OnClickClose() { Object().SetActive(false); }

// Counts every call, even when the panel is already showing.
void ShopPanel::Open(Section section) {
    mSection = section;
    ++mOpenCount;
    Object().SetActive(true);
}

namespace {

// Until the gem shop exists: a panel that says so and closes.
class PlaceholderShop : public ShopPanel {
protected:
    // The base call records the section and shows the panel; the label is then filled in, left
    // blank for the top.
    void Open(Section section) override {
        ShopPanel::Open(section);
        if (auto* t = Object().FindChild("Box/Section")) {
            if (auto* text = t->Get<Text>())
                text->text = section == Section::Gems ? "Gems" : section == Section::Items ? "Items" : "";
        }
    }
};

SceneObject& BuildPlaceholderShop() {
    SceneObject& canvas = UiFactory::CreateCanvas("PanelShop", 900);
    UiFactory::CreatePanel("Dim", canvas, RectLayout::Stretch(), Color::Rgb255(0, 0, 0, 170));
    SceneObject& box = UiFactory::CreatePanel("Box", canvas, RectLayout::At({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {560, 520}),
                                              Color::Rgb255(22, 60, 110));
    UiFactory::CreateText("Title", box, RectLayout::At({0.5f, 1}, {0.5f, 1}, {0, -30}, {500, 80}), "SHOP", 56);
    UiFactory::CreateText("Section", box, RectLayout::At({0.5f, 1}, {0.5f, 1}, {0, -110}, {500, 50}), "", 34,
                          Color::Rgb255(255, 220, 90));
    UiFactory::CreateText("Soon", box, RectLayout::At({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 10}, {480, 120}),
                          "The shop opens soon.", 36);
    // Added before the close button, whose action captures this component by reference; both live
    // under the same canvas.
    auto& shop = canvas.Add<PlaceholderShop>();
    UiFactory::CreateButton("buttonClose", box, RectLayout::At({0.5f, 0}, {0.5f, 0}, {0, 40}, {240, 90}), "Close",
                            [&shop] { shop.OnClickClose(); });
    // Builders hand their panel over hidden; Open shows it later.
    canvas.SetActive(false);
    return canvas;
}

}  // namespace

std::map<std::string, GUIManager::PanelBuilder, std::less<>>& GUIManager::Builders() {
    // Created on first use, so a panel can be registered during static initialisation too.
    static std::map<std::string, PanelBuilder, std::less<>> builders;
    return builders;
}

std::map<std::string, ObjRef, std::less<>>& GUIManager::Panels() {
    static std::map<std::string, ObjRef, std::less<>> panels;
    return panels;
}

void GUIManager::RegisterPanel(std::string name, PanelBuilder builder) {
    // Forgets a panel made by an earlier builder, so the next request uses the new one. This must
    // come before `name` is moved from.
    Panels().erase(name);
    Builders()[std::move(name)] = std::move(builder);
}

bool GUIManager::HasPanel(std::string_view name) { return Builders().find(name) != Builders().end(); }

// Returns the panel without showing it; that is left to the caller. A remembered object that is
// gone or about to be destroyed counts as absent.
SceneObject* GUIManager::GetPanel(std::string_view name) {
    if (auto it = Panels().find(name); it != Panels().end())
        if (SceneObject* o = World::Get(it->second); o && !o->DestroyPending()) return o;
    // A copy, so the builder being run stays intact even if it registers panels itself.
    PanelBuilder builder;
    if (auto b = Builders().find(name); b != Builders().end()) builder = b->second;
    else if (name == kShop) builder = BuildPlaceholderShop;
    if (!builder) {
        Log::Error("GUIManager:No panel named:" + std::string(name));
        return nullptr;
    }
    SceneObject& panel = builder();
    // Overwrites a stale reference left under the same name.
    Panels()[std::string(name)] = panel.Ref();
    return &panel;
}

std::vector<std::string> GUIManager::OpenPanels() {
    std::vector<std::string> out;
    for (const auto& [name, ref] : Panels())
        if (SceneObject* o = World::Get(ref); o && !o->DestroyPending() && o->ActiveInHierarchy()) out.push_back(name);
    return out;
}

ShopPanel* GUIManager::Shop() {
    SceneObject* o = GetPanel(kShop);
    // Also null when the registered panel's root object carries no ShopPanel.
    return o ? o->Get<ShopPanel>() : nullptr;
}

void GUIManager::ResetStatics() {
    Builders().clear();
    Panels().clear();
}

}  // namespace rs
