/*
 * Takes the engine layer back to its starting state by resetting its parts one after another. The
 * scene goes first, so whatever its teardown leaves in routines, tweens or pools is cleared by the
 * calls that follow. A new static state in this layer needs its own call here, or it carries over.
 */
#include "platform/Platform.h"

#include "platform/Application.h"
#include "platform/Random.h"
#include "platform/clock/CheatResistantClock.h"
#include "platform/crypto/FileDes.h"
#include "platform/physics/Physics.h"
#include "platform/services/AdService.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/LinkOpener.h"
#include "platform/services/NotificationService.h"
#include "platform/settings/Settings.h"
#include "platform/input/Input.h"
#include "platform/input/InputMap.h"
#include "platform/loop/FrameLoop.h"
#include "platform/pool/Pool.h"
#include "platform/render/Camera.h"
#include "platform/script/ScriptHooks.h"
#include "platform/ui/ToolGui.h"
#include "platform/ui/UiSystem.h"
#include "platform/resources/Resources.h"
#include "platform/routine/Routine.h"
#include "platform/scene/World.h"
#include "platform/tween/Tween.h"

namespace rs {

void ResetPlatform() {
    World::Reset();
    Routines::StopAll();
    Tween::KillAll();
    Tween::UpdateAll(0);
    Pool::Clear();
    FrameLoop::Reset();
    // The same seed the generator starts with, so draws after a reset repeat those of a fresh
    // process.
    Random::Seed(0x5eed);
    Resources::ClearCache();
    Input::Reset();
    InputMap::Reset();
    Camera::Reset();
    UiSystem::Reset();
    ScriptHooks::Reset();
    ToolGui::Reset();
    // This also drops the return-from-background hook, which has to be set again afterwards.
    Application::Reset();
    AnalyticsService::ResetStatics();
    AdServices::ResetStatics();
    LinkOpener::ResetStatics();
    NotificationService::ResetStatics();
    CheatResistantClock::ResetStatics();
    Settings::ResetStatics();
    FileDes::CloseStream();
    FileDes::ResetKeys();
    Physics::Reset();
    // Comes after the reset, which would otherwise undo it.
    Physics::Install();
}

}  // namespace rs
