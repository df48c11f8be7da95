/*
 * Turns a bot's name into an aim for the next shot. The greedy bot's choice comes from GreedyBot,
 * while the reckless one is worked out here by tracing a fan of aims, finding the slot each would
 * fill and scoring it by the group it would make and its place around the centre.
 */
#include "play/sim/Bots.h"

#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "board/Ball.h"
#include "board/BallEnums.h"
#include "board/GameMap.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneObject.h"
#include "play/GS_Game.h"
#include "play/Shooter.h"
#include "play/sim/GreedyBot.h"
#include "play/sim/PlayStatus.h"

namespace rs {
namespace {

// Same-coloured group the shot would make at an empty slot, the shot included.
int GroupAt(const GameMap& map, const std::string& slot, EColorType color) {
    // A flood fill from the slot. Balls enter `seen` as they are counted, so one reached from two
    // neighbours counts once; two touching balls of the shot's colour beside the slot give 3.
    std::set<std::string> seen{slot};
    std::vector<std::string> todo{slot};
    int count = 1;
    while (!todo.empty()) {
        const std::string id = todo.back();
        todo.pop_back();
        for (const std::string& n : map.GetNeibourBalls(id, false)) {
            if (seen.contains(n)) continue;
            const Ball* b = map.GetBall(n);
            if (!b || b->mColorType != color || b->mBallType != EBallType::Color) continue;
            seen.insert(n);
            ++count;
            todo.push_back(n);
        }
    }
    return count;
}

}  // namespace

bool IsBotName(std::string_view name) {
    for (std::string_view n : kBotNames)
        if (n == name) return true;
    return false;
}

std::string BotNameList() {
    std::string out;
    for (std::string_view n : kBotNames) {
        if (!out.empty()) out += ", ";
        out += n;
    }
    return out;
}

std::optional<float> RecklessAim(GS_Game& game) {
    Shooter* shooter = Shooter::mInstance;
    if (!game.CanShoot() || !shooter || !game.mMap || shooter->mQueue.empty()) return std::nullopt;
    const GameMap& map = *game.mMap;
    const EColorType color = shooter->mQueue.front();
    const SceneObject* center = map.GetCenter();
    static const std::uint32_t kBodies = Layers::Mask({"Ball", "BallCenter"});
    std::optional<float> best;
    float bestScore = -1e9f;
    // Whole tenths of a degree keep the steps exact: 65 aims from -80 to 80, 2.5 apart.
    for (int tenth = -800; tenth <= 800; tenth += 25) {
        const float aim = static_cast<float>(tenth) / 10.0f;
        const std::vector<Vec3> path = shooter->TraceAim(AimTarget(aim), true);
        if (path.size() < 2) continue;
        const Vec3 end = path.back(), prev = path[path.size() - 2];
        const Vec2 dir = (end - prev).xy().Normalized();
        // The ray follows the path's last leg, after any reflection, and runs 1 unit past its end
        // to reach the body that stopped it. Aims that meet nothing or the centre are dropped.
        const auto hit = Physics::Raycast(prev.xy(), dir, Vec3::Distance(prev, end) + 1.0f, kBodies, QueryTriggers::Ignore);
        if (!hit || !hit->object || hit->object->Layer() == Layers::BallCenter) continue;
        const std::string slot = map.GetBallIDByPosition(end);
        if (slot.empty()) continue;
        const int group = GroupAt(map, slot, color);
        // A bursting group outweighs position, so it is picked only when no better aim is left: 2
        // beside and 1 above the centre scores 2.5, but -297.5 with a group of 3.
        float score = group >= 3 ? -100.0f * static_cast<float>(group) : 0.0f;
        // The side walls are the nearest: grow the cluster sideways, and above the centre, where
        // the shooter's line stays open.
        if (center) score += std::fabs(end.x - center->Position().x) + 0.5f * (end.y - center->Position().y);
        // Strictly greater, so of equal scores the leftmost aim stays.
        if (score > bestScore) {
            bestScore = score;
            best = aim;
        }
    }
    return best;
}

std::optional<float> BotAim(std::string_view name, GS_Game& game) {
    if (name == "reckless") return RecklessAim(game);
    // GreedyBot::Choose does not ask CanShoot itself, so it is asked here; RecklessAim makes its
    // own check.
    if (name != "greedy" || !game.CanShoot()) return std::nullopt;
    const auto c = GreedyBot::Choose(game);
    if (!c) return std::nullopt;
    return c->aim;
}

}  // namespace rs
