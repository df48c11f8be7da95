#include "play/GS_Ready.h"

#include "board/SceneBg.h"
#include "platform/Log.h"
#include "platform/pool/Templates.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/resources/Resources.h"
#include "platform/routine/Routine.h"
#include "platform/scene/World.h"
#include "play/GameLogic.h"
#include "play/LogicStateMachine.h"
#if __has_include("progress/GlobalData.h")
#include "progress/GlobalData.h"
#define RS_HAVE_GLOBALDATA 1
#endif
#if __has_include("services/AnalyticsMgr.h")
#include "services/AnalyticsMgr.h"
#define RS_HAVE_ANALYTICS 1
#endif

namespace rs {

namespace {

int CurrentLevelNumber() {
#ifdef RS_HAVE_GLOBALDATA
    return GlobalData::sCurLevel;
#else
    return GameLogic::sLevelID;
#endif
}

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
        if (!sceneBg) sceneBg = &bg->Add<SceneBg>();
        sceneBg->CollectFishes();
    }
    const int level = CurrentLevelNumber();
    m_LevelNumber = "Level " + std::to_string(level);
#ifdef RS_HAVE_ANALYTICS
    AnalyticsMgr::StartLevel(level);
#else
    Log::Info("Analytics:Level_" + std::to_string(level));
#endif
}

void GS_Ready::OnStateEnter(const std::string& /*param*/) {
    // Counted from the entry, not from the background's loading.
    StartRoutine(Object(), EnterGameLater(mStateMachine));
}

void GS_Ready::OnStateExit(const std::string& /*param*/) {}

}  // namespace rs
