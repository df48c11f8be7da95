#pragma once
// Reads map-file values by their text form (so a number may come as a string) and words every
// failure with the map's name, where and what. Used by the map loader only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/math/Vec.h"

namespace rs {

// One "BallList" entry read by the quick parser: which of its keys are there, and their values.
struct BallListEntry {
    enum Key : std::uint8_t { BallType, ColorType, Layer, Phase, Index, kKeyCount };
    static constexpr const char* kKeyNames[kKeyCount] = {"BallType", "ColorType", "Layer", "Phase", "Index"};
    std::uint8_t present = 0;  // bit per Key
    std::int32_t value[kKeyCount] = {};
};

class MapReader {
public:
    explicit MapReader(std::string mapName, std::string where = {})
        : mMapName(std::move(mapName)), mWhere(std::move(where)) {}

    // Logs "LoadMap:<name>: <where> <problem>" as an error; always false.
    bool Fail(const std::string& problem) const;
    bool Parse(const std::string& text, nlohmann::json& out) const;
    bool Int(const nlohmann::json& obj, const char* key, int& out) const;
    bool OptionalBool(const nlohmann::json& obj, const char* key, bool& out) const;
    // A share of random balls: a decimal from 0 to 1.
    bool Probability(const nlohmann::json& obj, const char* key, float& out) const;
    // "Center" -> "Position" -> three decimals.
    bool Position(const nlohmann::json& obj, Vec3& out) const;
    // An array of colour values 1 to 10.
    bool ColourArray(const nlohmann::json& obj, const char* key, std::vector<int>& out) const;
    // The array under key, or nullptr after logging.
    const nlohmann::json* Array(const nlohmann::json& obj, const char* key) const;
    // A ball entry's integer, as Int reads it from JSON.
    bool Int(const BallListEntry& entry, BallListEntry::Key key, int& out) const;
    // A reader for entry n of a list, naming it in its messages.
    MapReader Entry(const char* list, std::size_t n) const;

    // The usual map file in one pass: a JSON object whose "BallList" is an array of objects that
    // hold only the five ball keys, each a plain integer. Gives the other top-level keys as JSON
    // (exactly as a full parse would) and the entries compactly. False for anything else, and
    // for text that is not JSON, so that the full parse can read it and word its problems.
    static bool ParseQuick(const std::string& text, nlohmann::json& top, std::vector<BallListEntry>& balls);
    // Any JSON text in one reading: the document json::parse builds, or false with the reader's
    // message for the first problem and the count of bytes it had read there.
    static bool ReadDocument(const std::string& text, nlohmann::json& doc, std::string* problem,
                             std::size_t* position);

    // Text-form parsers, shared with the importer.
    static bool ParseIntText(const std::string& text, int& out);
    static bool ParseFloatText(const std::string& text, float& out);
    static bool ParseBoolText(const std::string& text, bool& out);
    static std::string TextForm(const nlohmann::json& value);

private:
    const nlohmann::json* Value(const nlohmann::json& obj, const char* key) const;
    std::string mMapName;
    std::string mWhere;
};

}  // namespace rs
