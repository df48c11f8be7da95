#pragma once
// Physics layers by name. The index is the bit used in layer masks.
#include <cstdint>
#include <string_view>

namespace rs::Layers {

inline constexpr int Default = 0;
inline constexpr int Wall = 1;
inline constexpr int Ball = 2;
inline constexpr int BallCenter = 3;
inline constexpr int FlyBall = 4;
inline constexpr int UI = 5;
inline constexpr int Count = 6;

// -1 for an unknown name.
int NameToLayer(std::string_view name);
std::string_view LayerToName(int layer);
// Mask of the named layers; unknown names are ignored.
std::uint32_t Mask(std::initializer_list<std::string_view> names);
inline constexpr std::uint32_t Bit(int layer) { return 1u << layer; }
inline constexpr std::uint32_t All = 0xffffffffu;

}  // namespace rs::Layers
