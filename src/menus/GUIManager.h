#pragma once
// Holds the big panels (shop, daily login): each is built on first request from its registered
// builder and the same panel is returned afterwards, shown again. Panels live in the scene they
// were made in; a new scene builds them anew.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace rs {

class SceneObject;

// What the game asks of a shop panel. The real shop replaces the placeholder through
// GUIManager::RegisterPanel(kShop, …).
class ShopPanel : public Component {
public:
    enum class Section { Top, Items, Gems };
    Section mSection = Section::Top;
    int mOpenCount = 0;

    // Each opens the panel and goes to its part.
    virtual void ShowShop();
    virtual void ShowPowerShop();
    virtual void GoToPanelGem();
    virtual void OnClickClose();

protected:
    virtual void Open(Section section);
};

class GUIManager {
public:
    static constexpr std::string_view kShop = "PanelShop";
    // Makes a panel's root object (kept hidden) in the current scene.
    using PanelBuilder = std::function<SceneObject&()>;

    static void RegisterPanel(std::string name, PanelBuilder builder);
    // True when a builder was registered for the panel (the placeholder shop does not count):
    // buttons that open a panel show only then.
    static bool HasPanel(std::string_view name);
    // The panel's object, built on first request; nullptr when no builder is known.
    static SceneObject* GetPanel(std::string_view name);
    // Names of the panels built so far that are shown now.
    static std::vector<std::string> OpenPanels();
    // The shop panel (the placeholder until the shop registers its own builder).
    static ShopPanel* Shop();

    static void ResetStatics();

private:
    static std::map<std::string, PanelBuilder, std::less<>>& Builders();
    static std::map<std::string, ObjRef, std::less<>>& Panels();
};

}  // namespace rs
