/*
 * Turns a zone fresh from the template into part of the map: it moves the zone to its height,
 * numbers its buttons, hangs them under the shared container and passes them to the manager.
 */
#include "menus/levelmap/ZoneController.h"

#include "menus/levelmap/ButtonLevel.h"
#include "menus/levelmap/ButtonLevelManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiRect.h"
#include "progress/GameConst.h"
#include "progress/GlobalData.h"

namespace rs {

void ZoneController::InitZone(ButtonLevelManager& manager, int z) {
    zone = z;
    levelManager = &manager;
    currentLevel = GlobalData::sCurPassedLevel + 1;
    UiRect* rect = Object().Get<UiRect>();
    if (rect) rect->anchoredPosition = {0, static_cast<float>(zone - 1) * static_cast<float>(GameConst::ZONE_SPACING)};
    SceneObject* container = Object().Parent();
    for (std::size_t j = 0; j < buttonLevel.size(); ++j) {
        ButtonLevel* b = buttonLevel[j];
        if (!b) continue;
        // Levels run on across zones of eleven: in zone 2, index 0 becomes level 12 and index 10
        // level 22.
        b->InitData((zone - 1) * GameConst::NUMBER_LEVEL_ZONE + static_cast<int>(j) + 1, currentLevel);
        // Same place, new parent: the zone's rectangle lies on the container's with its origin
        // moved up by the zone's offset.
        if (container) {
            // The offset is added to the present position, so InitZone may run only once per zone.
            if (UiRect* br = b->Object().Get<UiRect>(); br && rect) br->anchoredPosition += rect->anchoredPosition;
            b->Object().SetParent(container);
        }
    }
    manager.AddLevelToList(zone, buttonLevel);
}

}  // namespace rs
