#pragma once
// Tweens: move, move by, scale and fade a scene object over a time along an ease curve, with a
// completion call. A new tween of the same property on the same object replaces the running one
// (the replaced one never completes). Tweens run on game time and stop with their object.
#include <cstdint>
#include <functional>

#include "platform/math/Vec.h"
#include "platform/tween/Ease.h"

namespace rs {

class SceneObject;

// Components that can be faded (sprites, texts, images) implement this.
class IFadeable {
public:
    virtual ~IFadeable() = default;
    virtual float GetAlpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;
};

enum class TweenProperty { Position, LocalPosition, Scale, Alpha, Value };

struct TweenHandle {
    std::uint64_t id = 0;
    bool Running() const;
    // Stops without calling the completion.
    void Kill() const;
    explicit operator bool() const { return Running(); }
};

class Tween {
public:
    using Done = std::function<void()>;
    // World position.
    static TweenHandle Move(SceneObject& obj, Vec3 to, float duration, Ease ease = Ease::Default, Done done = {});
    static TweenHandle MoveBy(SceneObject& obj, Vec3 by, float duration, Ease ease = Ease::Default, Done done = {});
    static TweenHandle LocalMove(SceneObject& obj, Vec3 to, float duration, Ease ease = Ease::Default, Done done = {});
    static TweenHandle Scale(SceneObject& obj, Vec3 to, float duration, Ease ease = Ease::Default, Done done = {});
    // Fades every IFadeable component of the object.
    static TweenHandle Fade(SceneObject& obj, float toAlpha, float duration, Ease ease = Ease::Default, Done done = {});
    // A number from..to handed to a setter, tied to an object's life.
    static TweenHandle Value(SceneObject& obj, float from, float to, float duration, std::function<void(float)> set,
                             Ease ease = Ease::Default, Done done = {});
    // Runs on unscaled (real) time instead of game time.
    static void SetIgnoreTimeScale(TweenHandle h, bool ignore);

    static void KillAll(const SceneObject& obj);
    static void KillAll();
    static std::size_t RunningCount();
    // Called by the frame loop.
    static void UpdateAll(float dt);
};

}  // namespace rs
