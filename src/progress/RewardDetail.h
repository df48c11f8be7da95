#pragma once
// One reward paid to the player: a kind and an amount.
#include <cstdint>

namespace rs {

namespace GameEnums {
enum class Reward : std::int32_t { GEM = 0, SPIN = 1, LASER = 2, GEM_BIG = 3 };
}  // namespace GameEnums

struct RewardDetail {
    GameEnums::Reward type = GameEnums::Reward::GEM;
    std::int32_t amount = 0;

    RewardDetail() = default;
    RewardDetail(GameEnums::Reward t, std::int32_t a) : type(t), amount(a) {}
};

}  // namespace rs
