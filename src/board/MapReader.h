#pragma once
// Reads map-file values by their text form (so a number may come as a string) and words every
// failure with the map's name, where and what. Used by the map loader only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/math/Vec.h"

namespace rs {

// One "BallList" entry as the map reader keeps it: which of its keys are there, plain 32-bit
// integers as numbers and every other value by its text form (the string itself, or the JSON
// text of anything else), which is all the loader reads of a value.
struct BallListEntry {
    enum Key : std::uint8_t { BallType, ColorType, Layer, Phase, Index, kKeyCount };
    static constexpr const char* kKeyNames[kKeyCount] = {"BallType", "ColorType", "Layer", "Phase", "Index"};
    bool isObject = true;      // false: the list held some other value here
    std::uint8_t present = 0;  // bit per Key
    std::uint8_t plain = 0;    // bit per Key: the value is the number in value[]
    std::int32_t value[kKeyCount] = {};
    std::vector<std::pair<Key, std::string>> texts;  // the text forms of the other values

    bool Has(Key k) const { return (present >> k) & 1u; }
    bool IsPlain(Key k) const { return (plain >> k) & 1u; }
    // The text form of a value that is not a plain integer; nullptr for one that is, or is missing.
    const std::string* Text(Key k) const;
    // The later of two values under one key counts, as in the JSON document.
    void SetPlain(Key k, std::int32_t v);
    void SetText(Key k, std::string text);
};

class MapReader {
public:
    explicit MapReader(std::string mapName, std::string where = {})
        : mMapName(std::move(mapName)), mWhere(std::move(where)) {}

    // Logs "LoadMap:<name>: <where> <problem>" as an error; always false.
    bool Fail(const std::string& problem) const;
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
    // for text that is not JSON, so that ParseMap can read it and word its problems.
    static bool ParseQuick(const std::string& text, nlohmann::json& top, std::vector<BallListEntry>& balls);
    // Any map file in one reading, without a document for its ball list: the top-level keys other
    // than "BallList" as json::parse gives them, and a "BallList" that is an array as compact
    // entries (listRead true; a "BallList" of another type stays in `top`). False, logged with the
    // JSON parser's own message, for text that is not JSON or not an object at the top level.
    bool ParseMap(const std::string& text, nlohmann::json& top, std::vector<BallListEntry>& balls,
                  bool& listRead) const;
    enum class MapRead { Read, NotJson, NotObject };
    // The same without logging; `problem` gets the parser's message for text that is not JSON.
    static MapRead ReadMap(const std::string& text, nlohmann::json& top, std::vector<BallListEntry>& balls,
                           bool& listRead, std::string* problem);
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
