#pragma once
// Fisher-Yates shuffle on the game's random source, so a seed replays the same order.
#include <utility>
#include <vector>

#include "platform/Random.h"

namespace rs::IListExtensions {

template <class T>
void Shuffle(std::vector<T>& list) {
    const int count = static_cast<int>(list.size());
    for (int i = 0; i < count - 1; ++i) {
        const int j = Random::Range(i, count);
        std::swap(list[i], list[j]);
    }
}

}  // namespace rs::IListExtensions
