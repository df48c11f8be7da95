/*
 * Asks once per level whether its map can be played and keeps the answer, so a repeated question
 * costs one lookup and a bad map is logged only the first time.
 */
#include "menus/levelmap/LevelMapCheck.h"

#include <map>

#include "board/GameMap.h"
#include "platform/Log.h"

namespace rs {
namespace {

std::map<int, std::string>& Cache() {
    static std::map<int, std::string> c;
    return c;
}

}  // namespace

const std::string& LevelMapCheck::Problem(int level) {
    auto& cache = Cache();
    auto it = cache.find(level);
    if (it == cache.end()) {
        const std::string why = check ? check(level) : GameMap::CheckMap(std::to_string(level));
        it = cache.emplace(level, why.empty() ? why : "Level " + std::to_string(level) + ": " + why).first;
        if (!it->second.empty()) Log::Warning("LevelMapCheck:" + it->second);
    }
    // The reference points into the cache, so it holds only until ResetStatics clears it.
    return it->second;
}

void LevelMapCheck::ResetStatics() {
    Cache().clear();
    check = nullptr;
}

}  // namespace rs
