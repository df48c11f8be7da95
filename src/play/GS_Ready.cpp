/*
 * Builds the level's backdrop, reports the level start to analytics and tasks, and then moves the
 * state machine on after a delay. Start reads GameLogic::sLevelData and GlobalData::sCurLevel, so
 * both have to be set before it runs. OnStateEnter launches the timed routine that ends in
 * ChangeState.
 */
#include "play/GS_Ready.h"

#include "board/SceneBg.h"
#include "platform/Log.h"
#include "platform/pool/Templates.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/resources/Resources.h"
#include "platform/routine/Routine.h"
#include "platform/scene/World.h"
#include "play/GameLogic.h"
#include "events/LogicStateMachine.h"
#include "progress/GameConst.h"
#include "progress/GlobalData.h"
#include "services/AnalyticsMgr.h"
#include "tasks/TaskEvents.h"

namespace rs {

namespace {

// The background: a template of that name when the scene set-up registered one (with its fish),
// else the bare picture.
SceneObject* LoadBackground(const std::string& path, SceneObject* parent) {
    if (Templates::Has(path)) return Templates::Instantiate(path, parent);
    if (Resources::LoadImage(path)) {
        SceneObject& bg = World::Create("SceneBg", parent);
        bg.Add<SpriteRenderer>().SetSprite(path);
        bg.Get<SpriteRenderer>()->sortingOrder = -100;
        return &bg;
    }
    Log::Error("Didn't find resource at:" + path);
    return nullptr;
}

Routine EnterGameLater(LogicStateMachine* machine) {
    // The routine hangs on the state's own object, while the machine is a plain pointer that may
    // be null, in which case the wait ends without a change.
    co_await WaitSeconds(GS_Ready::kIntroSeconds);
    if (machine) machine->ChangeState("Game", {});
}

}  // namespace

void GS_Ready::Start() {
    const std::string path = "SceneBg/" + GameLogic::sLevelData.mMapName;
    if (SceneObject* bg = LoadBackground(path, m_SceneBg)) {
        bg->SetLocalPosition({0, 0, 0});
        bg->SetLocalScale(1.0f);
        SceneBg* sceneBg = bg->Get<SceneBg>();
        // A template may bring its own SceneBg, while the bare picture has none; adding one here
        // lets CollectFishes run for both.
        if (!sceneBg) sceneBg = &bg->Add<SceneBg>();
        sceneBg->CollectFishes();
    }
    const int level = GlobalData::sCurLevel;
    m_LevelNumber = "Level " + std::to_string(level);
    AnalyticsMgr::StartLevel(level);
    SendTaskEvent(TaskEvent::GameStart);
    // Zones count from 1. With 20 levels to a zone, level 20 gives 19 / 20 + 1 = 1 and level 21
    // gives 20 / 20 + 1 = 2.
    SendTaskEvent(TaskEvent::ZoneEntered, std::to_string((level - 1) / GameConst::NUMBER_LEVEL_ZONE + 1));
}

void GS_Ready::OnStateEnter(const std::string& /*param*/) {
    // Counted from the entry, not from the background's loading.
    StartRoutine(Object(), EnterGameLater(mStateMachine));
}

void GS_Ready::OnStateExit(const std::string& /*param*/) {}

}  // namespace rs
