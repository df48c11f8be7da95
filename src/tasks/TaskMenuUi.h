#pragma once
// The task screens built in code for the menus: the task button with its menu and pages, the
// award popup and the player's own invite code. Buttons carry stable names for scripts:
// "TaskButton", "TaskMenuClose", per page "TaskOk", "TaskNext", "TaskPrevious", "TaskTakeAward",
// the invite page's "InviteCodeInput", and the popup's "TaskAwardClose".
#include "platform/ui/UiRect.h"

namespace rs {

class SceneObject;
class TaskAwardPanel;
class TaskButtonGroup;

struct TaskUi {
    TaskButtonGroup* group = nullptr;
    TaskAwardPanel* award = nullptr;
};

class TaskMenuUi {
public:
    // Sub-pages a task step can name in mPageName.
    static constexpr const char* kTextPages[] = {"TaskInfo", "InviteInfo", "RaceInfo", "RaceProgress"};
    static constexpr const char* kInvitePage = "InviteCode";
    static bool HasPage(std::string_view pageName);

    // The task button at `button` (canvas units, under `parent`), the menu over the whole of
    // `parent` and the award popup above it.
    static TaskUi Build(SceneObject& parent, const RectLayout& button);
    // One page of the menu (the template the button group copies).
    static SceneObject& BuildPage(SceneObject& parent);
    // "My invite code: 123456" (the player's own code, Chinese label when the language is).
    static SceneObject& BuildOwnInviteCode(SceneObject& parent, const RectLayout& rect);
};

}  // namespace rs
