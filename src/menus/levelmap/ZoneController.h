#pragma once
// One zone of eleven level buttons that the level map adds for each zone past the first whose
// star threshold is reached. The zone sits (zone - 1) x ZONE_SPACING above the first; its
// buttons move to the zone container (all buttons share one parent) and join the manager's list.
#include <vector>

#include "platform/scene/Component.h"

namespace rs {

class ButtonLevel;
class ButtonLevelManager;

class ZoneController : public Component {
public:
    std::vector<ButtonLevel*> buttonLevel;
    ButtonLevelManager* levelManager = nullptr;
    int zone = 0;
    int currentLevel = 0;

    void InitZone(ButtonLevelManager& manager, int zone);
};

}  // namespace rs
