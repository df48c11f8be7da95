#include "play/sim/GreedyBot.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "board/Ball.h"
#include "board/GameMap.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneObject.h"
#include "play/GS_Game.h"
#include "play/GameLogic.h"
#include "play/Shooter.h"
#include "play/sim/PlayStatus.h"

namespace rs {

namespace {

bool Joinable(EBallType t) {
    return t != EBallType::Ice && t != EBallType::Stone && t != EBallType::Bomb && t != EBallType::IcyBomb &&
           t != EBallType::Zombie;
}

// Size of the same-coloured group the shot would make at an empty slot, the shot included.
int GroupAt(const GameMap& map, const std::string& slot, EColorType color) {
    std::set<std::string> seen;
    std::vector<std::string> todo{slot};
    int count = 1;
    seen.insert(slot);
    while (!todo.empty()) {
        const std::string id = todo.back();
        todo.pop_back();
        for (const std::string& n : map.GetNeibourBalls(id, false)) {
            if (seen.contains(n)) continue;
            const Ball* b = map.GetBall(n);
            if (!b || !Joinable(b->mBallType) || b->mColorType != color) continue;
            seen.insert(n);
            ++count;
            todo.push_back(n);
        }
    }
    return count;
}

}  // namespace

std::optional<GreedyBot::Choice> GreedyBot::Choose(const GS_Game& game) {
    Shooter* shooter = Shooter::mInstance;
    const GameMap* map = game.mMap;
    if (!shooter || !map || shooter->mQueue.empty()) return std::nullopt;
    const EColorType color = shooter->mQueue.front();
    const bool starred = GameLogic::mInstance && GameLogic::mInstance->mCurStar > 0;
    const SceneObject* center = map->GetCenter();
    static const std::uint32_t kBodies = Layers::Mask({"Ball", "BallCenter"});

    std::optional<Choice> best;
    float bestScore = -1e9f;
    for (int tenth = -850; tenth <= 850; tenth += 25) {
        const float aim = static_cast<float>(tenth) / 10.0f;
        const std::vector<Vec3> path = shooter->TraceAim(AimTarget(aim), true);
        if (path.size() < 2) continue;
        const Vec3 end = path.back();
        // What the path ended at: the body nearest to the sphere's centre at contact.
        const Vec3 prev = path[path.size() - 2];
        const Vec2 dir = (end - prev).xy().Normalized();
        const float reach = Vec3::Distance(prev, end);
        std::optional<RaycastHit> hit = Physics::Raycast(prev.xy(), dir, reach + 1.0f, kBodies, QueryTriggers::Ignore);
        if (!hit) hit = Physics::SphereCast(prev.xy(), 0.17f, dir, reach + 0.5f, kBodies, QueryTriggers::Ignore);
        if (!hit) continue;
        const int bounces = static_cast<int>(path.size()) - 2;
        float score = 0;
        Choice c{aim, 0, false};
        if (hit->object && hit->object->Layer() == Layers::BallCenter) {
            c.center = true;
            score = starred ? 10000.0f : 1.0f;
        } else if (hit->object) {
            const Ball* b = hit->object->Get<Ball>();
            if (b && b->mBallType == EBallType::Bomb) continue;
            const std::string slot = map->GetBallIDByPosition(end);
            if (slot.empty()) {
                score = -5;
            } else if (b && b->mBallType == EBallType::Zombie) {
                score = -3;
            } else {
                c.expected = GroupAt(*map, slot, color);
                score = c.expected >= 3 ? 100.0f * static_cast<float>(c.expected) : static_cast<float>(c.expected);
                // Rings far out are the dangerous ones: prefer landing close in.
                if (center) score -= 0.1f * Vec3::Distance(end, center->Position());
            }
        }
        score -= 0.5f * static_cast<float>(bounces) + 0.001f * std::fabs(aim);
        if (score > bestScore) {
            bestScore = score;
            best = c;
        }
    }
    return best;
}

}  // namespace rs
