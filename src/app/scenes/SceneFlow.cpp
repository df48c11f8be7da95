/*
 * Keeps the list of scene names and decides which scene opens next, directly, behind the blackout
 * or through the loading screen. Each way into a level first asks why it cannot open, where an
 * empty answer means it can, and only then prepares it, because the level scene reads the current
 * level as it starts. A refusal on the loading route is held in two variables until a scene other
 * than "Loading" has loaded.
 */
#include "app/scenes/SceneFlow.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "menus/Context.h"
#include "menus/ScreenSwitchBlackout.h"
#include "menus/flow/LevelEntry.h"
#include "menus/flow/LoadingSceneManager.h"
#include "menus/levelmap/LevelMapCheck.h"
#include "platform/Log.h"
#include "platform/scene/World.h"
#include "play/GameLogic.h"
#include "play/LevelCheck.h"
#include "progress/GlobalData.h"

namespace rs::app::SceneFlow {
namespace {

// A function's static is built on first use, so names can be registered at any point of start-up.
std::vector<std::string>& Names() {
    static std::vector<std::string> names;
    return names;
}

int gAskedLevel = 0;
// A level asked for at start that cannot be played: told once the menu has opened.
int gRefusedLevel = 0;
std::string gRefusedWhy;

// Stores the level as the current one and loads its record; the level scene reads it when it starts.
void PrepareLevel(int level) {
    // The request is used up here; from now on NextLevel gives the current level.
    gAskedLevel = 0;
    GlobalData::sCurLevel = static_cast<std::uint16_t>(level);
    GameLogic::LoadLevelData(static_cast<std::uint16_t>(level));
}

}  // namespace

void RegisterScene(const std::string& name, std::function<void()> build) {
    World::RegisterScene(name, std::move(build));
    auto& names = Names();
    // A repeated registration replaces the builder but must not list the name twice.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

bool HasScene(std::string_view name) {
    const auto& names = Names();
    // Both must know the name: the list here and the world, which holds the builder.
    return std::find(names.begin(), names.end(), name) != names.end() && World::HasScene(name);
}

std::string SceneNames() {
    std::vector<std::string> names = Names();
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

std::string MenuScene() { return HasScene(kMenu) ? kMenu : kTitle; }

void Install() {
    Context::sOpenMenuScene = [] { World::OpenScene(MenuScene()); };
    LevelEntry::playLevel = [](int level) { return OpenLevel(level); };
    LevelEntry::prepareLevel = [](std::uint16_t level) { PrepareLevel(level); };
    LevelMapCheck::check = [](int level) { return WhyLevelCannotOpen(level); };
    static std::uint64_t listener = 0;
    if (listener) World::RemoveSceneLoadedListener(listener);
    listener = World::AddSceneLoadedListener([](const std::string& scene) {
        // "Loading" comes before the menu on this route, so the message waits for the scene after
        // it.
        if (gRefusedLevel == 0 || scene == kLoading) return;
        // Both values are cleared as they are read, so the next scene load doesn't repeat the
        // message.
        ShowLevelCannotOpen(std::exchange(gRefusedLevel, 0), std::exchange(gRefusedWhy, std::string()));
    });
}

bool OpenNow(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("SceneFlow:No scene named " + name);
        return false;
    }
    World::OpenSceneNow(name);
    return true;
}

bool LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("SceneFlow:No scene named " + name);
        return false;
    }
    // The name is captured by value because the callback can run after the caller's string is
    // gone.
    return ScreenSwitchBlackout::Show(kTransitionTime, [name] { World::OpenScene(name); });
}

bool OpenLevel(int level) {
    // Asked first, so a second tap during a blackout gets neither a message nor another level.
    if (ScreenSwitchBlackout::IsRunning()) return false;
    if (const std::string why = WhyLevelCannotOpen(level); !why.empty()) {
        ShowLevelCannotOpen(level, why);
        return false;
    }
    // Preparing inside the callback leaves the current level unchanged if the blackout doesn't
    // start.
    return ScreenSwitchBlackout::Show(kTransitionTime, [level] {
        PrepareLevel(level);
        World::OpenScene(kGame);
    });
}

// With 7 asked for and 3 current this gives 7; zero or less counts as nothing asked.
int NextLevel() { return gAskedLevel > 0 ? gAskedLevel : GlobalData::sCurLevel; }

void AskForLevel(int level) { gAskedLevel = level; }

bool OpenThroughLoading(const std::string& name) {
    if (!HasScene(kLoading)) return OpenNow(name);
    // Checked before "Loading" opens, which would otherwise be handed a scene that doesn't exist.
    if (!HasScene(name)) {
        Log::Error("SceneFlow:No scene named " + name);
        return false;
    }
    LoadingSceneManager::sceneToLoad = name;
    return OpenNow(kLoading);
}

bool OpenLevelThroughLoading(int level) {
    if (const std::string why = WhyLevelCannotOpen(level); !why.empty()) {
        // Set before the scenes open, since the listener in Install reads them on load.
        gRefusedLevel = level;
        gRefusedWhy = why;
        OpenThroughLoading(MenuScene());
        return false;
    }
    PrepareLevel(level);
    return OpenThroughLoading(kGame);
}

bool OpenLevelNow(int level) {
    if (const std::string why = WhyLevelCannotOpen(level); !why.empty()) {
        // The menu opens first because a scene is built in an emptied world; the message has to
        // come after that.
        OpenNow(MenuScene());
        ShowLevelCannotOpen(level, why);
        return false;
    }
    PrepareLevel(level);
    return OpenNow(kGame);
}

}  // namespace rs::app::SceneFlow
