#pragma once
// Where a shot at a given aim will come to rest. The walls are followed with the shooter's own
// reflected aiming path; the last stretch is swept again against the cluster as it will stand
// when the ball gets there, since the cluster keeps turning (slowed by its angular drag) while
// the ball flies. The sweep uses the flying ball's own radius and stopping rule.
#include <string>
#include <vector>

#include "platform/math/Vec.h"
#include "platform/physics/Physics.h"

namespace rs {

class Ball;
class GameMap;
class SceneObject;
class Shooter;

class ShotForecast {
public:
    enum class End { Nothing, Ball, Center };
    struct Landing {
        End end = End::Nothing;
        const Ball* hit = nullptr;  // the board ball the shot stops against
        std::string slot;           // the free slot the shot takes, empty when none
        Vec3 rest{};                // where the shot's centre comes to rest (board as it stands now)
        int bounces = 0;
        float flight = 0;           // seconds in the air
    };

    // Reads the shooter, the board and the centre's turn as they are now; false when there is
    // nothing to forecast with. The forecasts that follow are for that board: Begin again once
    // it has changed.
    bool Begin(const Shooter& shooter, const GameMap& map);
    Landing Predict(float aim) const;
    // The landings of a fan of aims (in order). Neighbouring aims mostly land alike, so every
    // `coarse`-th aim is forecast first; a stretch whose two ends land alike takes that landing
    // throughout, and one whose ends differ is halved until each aim in it is forecast or its
    // halves end alike. A run of `coarse` aims or more that lands elsewhere is never missed.
    std::vector<Landing> PredictFan(const std::vector<float>& aims, int coarse) const;
    // Two forecasts that end alike: the same way, against the same ball, in the same slot.
    static bool SameLanding(const Landing& a, const Landing& b) {
        return a.end == b.end && a.hit == b.hit && a.slot == b.slot && a.bounces == b.bounces;
    }

    // The turn of the cluster (radians, counter-clockwise) after `seconds` from now.
    float TurnAfter(float seconds) const;
    float ShotDiameter() const { return mDiameter; }
    Vec3 Center() const { return mCenter; }

private:
    const Shooter* mShooter = nullptr;
    const GameMap* mMap = nullptr;
    Vec3 mCenter{};
    float mOmega = 0;      // radians per second
    float mDrag = 0;       // the centre's angular drag
    float mDiameter = 0;   // the flying ball's world diameter
    float mOutermost = 0;  // the farthest ball centre from the centre

    // One movement step of the flying ball, in the cluster's frame as it stands now.
    struct Step {
        Vec2 p0, dir, p1;
        float s = 0;  // length
        int tick = 0;  // steps taken when it ends
    };
    // The turn still to come after `tick` steps, as a rotation (cosine and sine of minus it).
    struct TurnBack {
        float c = 1, s = 0;
    };
    const TurnBack& TurnAt(int tick) const;
    // Sweeps the steps [first, last] in the ball's order; true once one lands the shot (in `out`).
    bool SweepSteps(const Step* steps, int first, int last, Landing& out, int bounce) const;
    // The cluster swept along one step, and what the flying ball would make of it.
    bool SweepStep(const Step& step, Landing& out, int bounce) const;

    // Kept from forecast to forecast, so that trying many aims allocates nothing.
    mutable std::vector<Step> mSteps;
    mutable std::vector<TurnBack> mTurns;  // by tick, filled as forecasts reach further
    mutable std::vector<RaycastHit> mHits;
};

}  // namespace rs
