#pragma once
// Ease curves for tweens, by name as designers write them ("OutBack", "InOutSine", …).
#include <string_view>

namespace rs {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InExpo, OutExpo, InOutExpo,
    InBack, OutBack, InOutBack,
    OutElastic,
    OutBounce,
    Default = OutQuad,  // the curve used when none is named
};

// Progress along the curve for t in [0, 1]; 0 at 0 and 1 at 1.
float Evaluate(Ease ease, float t);
// Unknown names give Default.
Ease EaseFromName(std::string_view name);

}  // namespace rs
