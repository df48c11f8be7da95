#include "menus/levelmap/LevelMapCheck.h"

#include <map>

#include <nlohmann/json.hpp>

#include "board/MapReader.h"
#include "platform/Log.h"
#include "platform/resources/Resources.h"

namespace rs {
namespace {

std::map<int, std::string>& Cache() {
    static std::map<int, std::string> c;
    return c;
}

std::string Check(int level) {
    const std::string name = "RingMaps/" + std::to_string(level);
    auto text = Resources::LoadText(name);
    if (!text || text->empty()) return "The map of level " + std::to_string(level) + " is missing";
    nlohmann::json top;
    std::vector<BallListEntry> balls;
    if (MapReader::ParseQuick(*text, top, balls)) return {};
    top = nlohmann::json::parse(*text, nullptr, false);
    if (top.is_discarded() || !top.is_object() || !top.contains("BallList") || !top["BallList"].is_array())
        return "The map of level " + std::to_string(level) + " is damaged";
    return {};
}

}  // namespace

const std::string& LevelMapCheck::Problem(int level) {
    auto& cache = Cache();
    auto it = cache.find(level);
    if (it == cache.end()) {
        it = cache.emplace(level, Check(level)).first;
        if (!it->second.empty()) Log::Warning("LevelMapCheck:" + it->second);
    }
    return it->second;
}

void LevelMapCheck::ResetStatics() { Cache().clear(); }

}  // namespace rs
