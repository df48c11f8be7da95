#include "world/FreshWorld.h"

#include "audio/AudioStatics.h"
#include "authoring/AuthoringStatics.h"
#include "board/BoardStatics.h"
#include "controls/ControlsStatics.h"
#include "data/DataStatics.h"
#include "events/EventsStatics.h"
#include "menus/MenusStatics.h"
#include "platform/Platform.h"
#include "play/PlayStatics.h"
#include "progress/ProgressStatics.h"
#include "services/ServicesStatics.h"
#include "tasks/TasksStatics.h"

namespace rs {

// Each folder clears its own statics; this calls them lowest layer first and does nothing else.
void FreshWorld() {
    ResetPlatform();
    ResetEventsStatics();
    ResetControlsStatics();
    ResetDataStatics();
    ResetServicesStatics();
    ResetAudioStatics();
    ResetBoardStatics();
    ResetProgressStatics();
    ResetTasksStatics();
    ResetMenusStatics();
    ResetPlayStatics();
    ResetAuthoringStatics();
}

}  // namespace rs
