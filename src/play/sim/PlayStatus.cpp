/*
 * Reads a running level's status from the current GameLogic, GS_Game, Shooter and Camera
 * instances, each checked for null first, and fires the greedy bot's shots. BotTakeShots only
 * stores a count on a driver component. The driver's frame update spends it: once the game accepts
 * shots it asks GreedyBot for an aim, turns that into a world point with AimTarget and shoots
 * there. BotChooseAim asks the same question without firing.
 */
#include "play/sim/PlayStatus.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "board/BallEnums.h"
#include "board/GameMap.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/ui/UiFocus.h"
#include "play/GS_Game.h"
#include "play/GameLogic.h"
#include "play/PlayEffects.h"
#include "play/Shooter.h"
#include "play/Walls.h"
#include "play/sim/GreedyBot.h"

namespace rs {

namespace {

const char* ResultName(EGameResult r) {
    switch (r) {
        case EGameResult::Win: return "Win";
        case EGameResult::Lose: return "Lose";
        default: return "NotYet";
    }
}

// Drives the bot's shots from the frame loop; lives on its own object in the level scene.
class BotDriver : public Component {
public:
    static inline BotDriver* sInstance = nullptr;
    int shotsLeft = 0;
    void OnCreate() override { sInstance = this; }
    void OnDestroy() override {
        // An older driver destroyed after a newer one has registered must not clear the newer
        // one's pointer.
        if (sInstance == this) sInstance = nullptr;
    }
    void Update(float) override {
        GS_Game* game = GS_Game::mInstance;
        if (shotsLeft <= 0 || !game || !game->Object().ActiveInHierarchy() || !game->CanShoot()) return;
        const auto choice = GreedyBot::Choose(*game);
        if (!choice) return;
        // Only an accepted shot is counted; a refused one is tried again on the next update, with
        // a freshly chosen aim.
        if (game->ShootToward(AimTarget(choice->aim))) --shotsLeft;
    }
};

}  // namespace

std::string CurrentSceneName() { return World::CurrentScene(); }

std::string CurrentStateName() {
    if (!GameLogic::mInstance) return {};
    return GameLogic::mInstance->CurStateName();
}

// Every key is written even outside a level, with "NotYet", 0 or an empty string standing in, so
// readers need not test for missing keys.
std::string StatusJson() {
    nlohmann::json j;
    j["scene"] = CurrentSceneName();
    j["state"] = CurrentStateName();
    j["level"] = GameLogic::sLevelID;
    const GameLogic* logic = GameLogic::mInstance;
    j["result"] = logic ? ResultName(logic->mGameResult) : "NotYet";
    j["stars"] = logic ? logic->mCurStar : 0;
    j["queue"] = Shooter::QueueCount();
    j["aim"] = GS_Game::mInstance ? GS_Game::mInstance->mKeyAim : 0.0f;
    j["shots"] = GS_Game::mInstance ? GS_Game::mInstance->mShotsFired : 0;
    // The button the keys' focus ring is on ("" while none shows).
    j["focus"] = UiFocus::ShownName();
    j["balls"] = (GS_Game::mInstance && GS_Game::mInstance->mMap) ? GS_Game::mInstance->mMap->GetBallCount() : 0;
    return j.dump();
}

Vec2 LaunchPointCanvas() {
    if (!Shooter::mInstance || !Camera::Main()) return {};
    const Vec3 s = Camera::Main()->WorldToViewportPoint(Shooter::mInstance->LaunchPoint());
    // The viewport point is scaled to the canvas: (0.5, 0.25) becomes (360, 320).
    return {s.x * 720.0f, s.y * 1280.0f};
}

Vec3 AimTarget(float aim) {
    const Vec3 from = Shooter::mInstance ? Shooter::mInstance->LaunchPoint() : Vec3{};
    // Zero is straight up, so the sine goes to x and the cosine to y: an aim of 30 gives a point 2
    // right of and about 3.46 above the launch point.
    const float r = aim * 3.14159265f / 180.0f;
    return {from.x + std::sin(r) * 4.0f, from.y + std::cos(r) * 4.0f, 0};
}

Vec2 AimCanvasPoint(float aim) {
    if (!Camera::Main()) return {};
    const Vec3 v = Camera::Main()->WorldToViewportPoint(AimTarget(aim));
    return {v.x * 720.0f, v.y * 1280.0f};
}

void BotTakeShots(int n) {
    if (!BotDriver::sInstance) {
        if (n <= 0) return;
        // Add must have run OnCreate by the time it returns, since the count is stored through
        // sInstance just below.
        World::Create("BotDriver").Add<BotDriver>();
    }
    // The new count replaces the old one: asking for 5 with 3 left leaves 5, not 8.
    BotDriver::sInstance->shotsLeft = n > 0 ? n : 0;
}

int BotShotsLeft() { return BotDriver::sInstance ? BotDriver::sInstance->shotsLeft : 0; }

float BotChooseAim() {
    GS_Game* game = GS_Game::mInstance;
    // NaN compares unequal even to itself, so callers have to test the result with std::isnan.
    if (!game || !game->CanShoot()) return std::numeric_limits<float>::quiet_NaN();
    const auto c = GreedyBot::Choose(*game);
    return c ? c->aim : std::numeric_limits<float>::quiet_NaN();
}

void ResetBotDriver() { BotDriver::sInstance = nullptr; }

}  // namespace rs
