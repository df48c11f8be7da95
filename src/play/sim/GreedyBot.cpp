#include "play/sim/GreedyBot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "board/Ball.h"
#include "board/GameMap.h"
#include "platform/scene/SceneObject.h"
#include "play/GS_Game.h"
#include "play/GameLogic.h"
#include "play/Shooter.h"
#include "play/sim/ShotForecast.h"

namespace rs {

namespace {

constexpr float kMaxAim = 85.0f;
constexpr float kAimStep = 0.25f;  // degrees between two aims tried
// Aims this many steps either side must agree before an outcome is trusted: the forecast is
// good to a fraction of a degree, not exactly.
constexpr int kSpread = 2;
// Aims between two forecast first (ShotForecast::PredictFan): as many as a sure shot needs.
constexpr int kCoarse = 2 * kSpread + 1;
constexpr float kLose = -1.0e6f;

bool Joinable(const Ball& b) {
    return b.mBallType != EBallType::Ice && b.mBallType != EBallType::Stone && b.mBallType != EBallType::Bomb &&
           b.mBallType != EBallType::IcyBomb && b.mBallType != EBallType::Zombie;
}

enum class Kind { Miss, Lose, Win, Place, Burst };

struct Outcome {
    Kind kind = Kind::Miss;
    int group = 0;     // balls of the burst, the shot included
    int fallen = 0;    // balls dropped with it
    int pair = 1;      // size of the group the shot joins when it does not burst
    float edge = 0;    // the landing ball's outer edge, from the centre
    float value = 0;
};

// The board as the bot reads it: groups a shot would make, balls a burst would drop, distances.
class BoardView {
public:
    BoardView(const GameMap& map, Vec3 center, float diameter) : mMap(map), mCenter(center), mDiameter(diameter) {}

    // The shot's group at an empty slot: the slot and every same-coloured joinable ball reached.
    std::vector<std::string> GroupAt(const std::string& slot, EColorType color) const {
        std::vector<std::string> group{slot};
        std::set<std::string> seen{slot};
        for (std::size_t at = 0; at < group.size(); ++at) {
            for (const std::string& n : mMap.GetNeibourBalls(group[at], false)) {
                if (seen.contains(n)) continue;
                const Ball* b = mMap.GetBall(n);
                if (!b || !Joinable(*b) || b->mColorType != color) continue;
                seen.insert(n);
                group.push_back(n);
            }
        }
        return group;
    }

    // Balls left without a link to the centre once `removed` are gone.
    int FallenWithout(const std::vector<std::string>& removed, bool& colorsLeft) const {
        const std::set<std::string> gone(removed.begin(), removed.end());
        std::set<std::string> linked;
        std::vector<std::string> todo;
        mMap.mBallDic.ForEach([&](const std::string& id, Ball* b) {
            if (b->mLayer == 0 && !gone.contains(id) && linked.insert(id).second) todo.push_back(id);
        });
        while (!todo.empty()) {
            const std::string id = todo.back();
            todo.pop_back();
            for (const std::string& n : mMap.GetNeibourBalls(id, false))
                if (!gone.contains(n) && linked.insert(n).second) todo.push_back(n);
        }
        int fallen = 0;
        colorsLeft = false;
        mMap.mBallDic.ForEach([&](const std::string& id, Ball* b) {
            if (gone.contains(id)) return;
            if (!linked.contains(id)) ++fallen;
            else if (b->mBallType != EBallType::Stone && b->mBallType != EBallType::Zombie) colorsLeft = true;
        });
        return fallen;
    }

    // A slot's outer edge, measured from the centre (the same however the cluster turns).
    float EdgeOf(const std::string& slot) const {
        int layer = 0, phase = 0, index = 0;
        GameMap::ParseBallID(slot, layer, phase, index);
        if (layer < 0) return 0;
        const Vec3 local = GameMap::GetBallLocalPosition(layer, phase, index);
        const SceneObject* c = mMap.GetCenter();
        const float scale = c ? c->LocalScale().x : 1.0f;
        return Vec2{local.x, local.y}.Length() * scale + 0.5f * mDiameter;
    }

    // The outermost edge of the cluster.
    float OuterEdge() const {
        float edge = 0;
        mMap.mBallDic.ForEach([&](const std::string&, Ball* b) {
            edge = std::max(edge, Vec2::Distance(b->Object().Position().xy(), mCenter.xy()) + 0.5f * mDiameter);
        });
        return edge;
    }

private:
    const GameMap& mMap;
    Vec3 mCenter;
    float mDiameter;
};

struct Context {
    EColorType color = EColorType::Rand;
    bool starred = false;
    bool lastBall = false;   // the shot empties the queue
    int punish = 0;          // punishment balls of a wave
    float diameter = 0;
    float wall = 0;          // the wall circle: the nearest wall's distance from the centre
    float outer = 0;         // the cluster's outer edge now
};

// How much a ball ending with its outer edge at `edge` endangers the board.
float EdgeRisk(const Context& ctx, float edge) {
    const float margin = ctx.wall - edge;
    if (margin <= 0) return kLose;  // as the cluster turns it meets the wall
    const float band = 1.5f * ctx.diameter;
    float risk = 1.0f * edge / ctx.diameter;
    if (margin < band) risk += 40.0f * (band - margin) / ctx.diameter;
    return -risk;
}

// What a punishment wave costs: each ball lands on the outside, about a ball further out.
float WaveRisk(const Context& ctx) {
    if (!ctx.lastBall || ctx.punish <= 0) return 0;
    const float margin = ctx.wall - (ctx.outer + ctx.diameter);
    float per = 2.0f;
    if (margin < 0) per = 60.0f;
    else if (margin < ctx.diameter) per = 20.0f;
    return -per * static_cast<float>(ctx.punish);
}

Outcome Evaluate(const Context& ctx, const BoardView& view, const ShotForecast::Landing& land,
                 std::map<std::string, Outcome>& cache) {
    Outcome o;
    if (land.end == ShotForecast::End::Nothing) {
        o.kind = Kind::Miss;
        o.value = -50.0f;
        return o;
    }
    if (land.end == ShotForecast::End::Center && ctx.starred) {
        o.kind = Kind::Win;
        return o;
    }
    const Ball* hit = land.hit;
    if (hit && hit->mBallType == EBallType::Bomb) {
        o.kind = Kind::Lose;
        o.value = kLose;
        return o;
    }
    if (land.slot.empty()) {
        // The shot finds no free slot: the ball is spent for nothing.
        o.kind = Kind::Place;
        o.value = -30.0f + WaveRisk(ctx);
        return o;
    }
    const bool plain = land.end == ShotForecast::End::Center || (hit && hit->mBallType == EBallType::Zombie);
    const std::string key = land.slot + (plain ? "|plain" : "");
    if (auto it = cache.find(key); it != cache.end()) return it->second;

    o.edge = view.EdgeOf(land.slot);
    const std::vector<std::string> group = view.GroupAt(land.slot, ctx.color);
    if (!plain && group.size() >= 3) {
        bool colorsLeft = true;
        o.kind = Kind::Burst;
        o.group = static_cast<int>(group.size());
        o.fallen = view.FallenWithout(group, colorsLeft);
        o.value = 100.0f + 10.0f * static_cast<float>(o.group) + 14.0f * static_cast<float>(o.fallen);
        if (!colorsLeft) o.value += 300.0f;  // the board is cleared
    } else {
        o.kind = Kind::Place;
        o.pair = plain ? 1 : static_cast<int>(group.size());
        o.value = 4.0f * static_cast<float>(o.pair - 1) + EdgeRisk(ctx, o.edge) + WaveRisk(ctx);
        if (hit && hit->mBallType == EBallType::Zombie) o.value -= 15.0f;
        if (hit && hit->mBallType == EBallType::IcyBomb) o.value -= 5.0f;
    }
    cache.emplace(key, o);
    return o;
}

}  // namespace

std::optional<GreedyBot::Choice> GreedyBot::Choose(const GS_Game& game) {
    Shooter* shooter = Shooter::mInstance;
    const GameMap* map = game.mMap;
    if (!shooter || !map || shooter->mQueue.empty() || !map->GetCenter()) return std::nullopt;
    ShotForecast forecast;
    if (!forecast.Begin(*shooter, *map)) return std::nullopt;
    const GameLogic* logic = GameLogic::mInstance;

    Context ctx;
    ctx.color = shooter->mQueue.front();
    ctx.starred = logic && logic->mCurStar > 0;
    ctx.lastBall = shooter->mQueue.size() == 1;
    ctx.punish = game.mAddBallCount;
    ctx.diameter = forecast.ShotDiameter();
    ctx.wall = map->mMinCenterWallDistance;
    const BoardView view(*map, forecast.Center(), ctx.diameter);
    ctx.outer = view.OuterEdge();

    const int count = static_cast<int>(std::lround(2.0f * kMaxAim / kAimStep)) + 1;
    std::vector<float> aims(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) aims[static_cast<std::size_t>(i)] = -kMaxAim + kAimStep * static_cast<float>(i);
    // A stretch of kCoarse aims that lands elsewhere always holds a forecast aim, so no sure
    // shot (2 * kSpread + 1 aims alike) is missed.
    const std::vector<ShotForecast::Landing> lands = forecast.PredictFan(aims, kCoarse);
    std::vector<Outcome> outcomes(static_cast<std::size_t>(count));
    std::map<std::string, Outcome> cache;
    for (std::size_t i = 0; i < lands.size(); ++i)
        outcomes[i] = i > 0 && ShotForecast::SameLanding(lands[i], lands[i - 1]) ? outcomes[i - 1]
                                                                                 : Evaluate(ctx, view, lands[i], cache);

    // An aim is judged by the worst of its neighbours: a near miss must not cost the level.
    auto at = [&](int i) -> const Outcome& { return outcomes[static_cast<std::size_t>(std::clamp(i, 0, count - 1))]; };
    auto sure = [&](int i, Kind kind) {
        for (int j = i - kSpread; j <= i + kSpread; ++j)
            if (at(j).kind != kind) return false;
        return true;
    };
    auto robust = [&](int i) {
        float worst = std::numeric_limits<float>::max();
        for (int j = i - kSpread; j <= i + kSpread; ++j)
            worst = std::min(worst, at(j).kind == Kind::Win ? at(i).value : at(j).value);
        return 0.7f * worst + 0.3f * at(i).value;
    };

    int bestWin = -1, bestOther = -1;
    float bestOtherScore = -std::numeric_limits<float>::max();
    for (int i = 0; i < count; ++i) {
        const Outcome& o = at(i);
        if (o.kind == Kind::Win) {
            // The straightest sure shot at the centre.
            if (sure(i, Kind::Win) && (bestWin < 0 || std::fabs(aims[static_cast<std::size_t>(i)]) <
                                                           std::fabs(aims[static_cast<std::size_t>(bestWin)])))
                bestWin = i;
            continue;
        }
        const float score = robust(i) - 0.001f * std::fabs(aims[static_cast<std::size_t>(i)]);
        if (score > bestOtherScore) {
            bestOtherScore = score;
            bestOther = i;
        }
    }

    bool takeWin = false;
    if (bestWin >= 0) {
        const bool burst = bestOther >= 0 && sure(bestOther, Kind::Burst);
        const float margin = ctx.wall - ctx.outer;
        const bool risky = margin < 0.5f * ctx.diameter;
        takeWin = !burst || risky || (logic && logic->mCurStar >= 3);
    }
    const int pick = takeWin ? bestWin : bestOther;
    if (pick < 0) return std::nullopt;
    const Outcome& o = at(pick);
    Choice c;
    c.aim = aims[static_cast<std::size_t>(pick)];
    c.center = o.kind == Kind::Win;
    c.expected = o.kind == Kind::Burst ? o.group : 0;
    return c;
}

}  // namespace rs
