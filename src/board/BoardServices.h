#pragma once
// What the board needs from parts of the game built around it: named effects, sounds, and the
// screen edges in the world. Each is a replaceable call with a headless default, so the board
// runs in tests and tools without a window; the front end and the sound manager install theirs.
#include <functional>
#include <string>

#include "platform/math/Vec.h"

namespace rs {

class SceneObject;

struct ScreenEdgePoints {
    Vec3 top;    // on the top edge, straight above the point asked about
    Vec3 left;   // on the left edge, level with it
    Vec3 right;  // on the right edge, level with it
};

class BoardServices {
public:
    // A named effect object, or nullptr when the name is not configured. The default takes a
    // pooled object of the template "Effects/" + name when such a template is registered.
    static inline std::function<SceneObject*(const std::string&)> createEffect;
    // Fits an effect to the screen's shape. Default: nothing.
    static inline std::function<void(SceneObject&)> scaleEffectToScreen;
    // Plays a named sound effect at a volume. Default: nothing.
    static inline std::function<void(const std::string&, float)> playSoundEffect;
    // Screen edges as world points at the depth of the given world point. The default is the
    // headless view: 720 x 1280 pixels at 100 pixels per unit, centred on the origin.
    static inline std::function<ScreenEdgePoints(Vec3)> screenEdges;

    static SceneObject* CreateEffect(const std::string& name);
    static void ScaleEffectToScreen(SceneObject& effect);
    static void PlaySoundEffect(const std::string& name, float volume);
    static ScreenEdgePoints ScreenEdges(Vec3 worldPoint);

    static void Reset();
};

}  // namespace rs
