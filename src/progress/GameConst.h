#pragma once
// Fixed numbers of the game that several subsystems share.
#include <array>
#include <string_view>

namespace rs::GameConst {

inline constexpr int NUMBER_LEVEL_ZONE = 11;  // levels per zone of the level map
inline constexpr float ZONE_SPACING = 1347.0f;
inline constexpr std::array<int, 4> GEM_STAR = {0, 1, 3, 5};  // gems for holding 0..3 stars on a level
inline constexpr int SPIN_GAME_ID = 1;
inline constexpr int LASER_GAME_ID = 2;
inline constexpr int PRICE_ITEM_GEM = 20;  // gems for one spin
inline constexpr float FORCE_BALL_COLLISION = 7.5f;
inline constexpr float TIME_DESTROY_BALL_COMBO = 0.0f;
inline constexpr std::string_view DATE_TIME_FORMAT = "dd/MM/yyyy - hh:mm:ss";

}  // namespace rs::GameConst
