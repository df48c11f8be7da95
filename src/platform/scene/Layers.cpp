/*
 * Translates between layer names and numbers through one table, in which a name's position is its
 * number.
 */
#include "platform/scene/Layers.h"

#include <array>

namespace rs::Layers {
namespace {
constexpr std::array<std::string_view, Count> kNames = {"Default", "Wall", "Ball", "BallCenter", "FlyBall", "UI"};
}

int NameToLayer(std::string_view name) {
    for (int i = 0; i < Count; ++i)
        if (kNames[i] == name) return i;
    return -1;
}

std::string_view LayerToName(int layer) {
    return (layer >= 0 && layer < Count) ? kNames[layer] : std::string_view{};
}

// Unknown names add no bit and raise no error; an empty list gives 0.
std::uint32_t Mask(std::initializer_list<std::string_view> names) {
    std::uint32_t m = 0;
    for (auto n : names)
        if (int l = NameToLayer(n); l >= 0) m |= Bit(l);
    return m;
}

}  // namespace rs::Layers
