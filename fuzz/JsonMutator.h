#pragma once
// A mutator for targets that read JSON. Byte mutations of a map make broken JSON nearly every
// time, and broken JSON stops at the syntax check, so the map readers behind it were rarely
// reached. This one reads an input as JSON, changes one thing in the document (a number to an
// edge value, a value to another type, an element copied or dropped, a key renamed to one the
// readers know) and writes it out again. Inputs that are not JSON, and half of those that are,
// get libFuzzer's own mutations (with its dictionary), which still test the syntax check: a
// document that reads is a slower input than one the syntax check stops, so the mix keeps the
// executions per second up.
//
// A target uses it with REEFSPIN_JSON_MUTATOR(words), words being the keys and texts its reader
// knows. Without libFuzzer (the corpus replayer) the mutator is never called.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize)
    __attribute__((weak));

namespace rs::fuzz {

class JsonMutation {
public:
    JsonMutation(std::span<const char* const> words, unsigned seed) : mWords(words), mRng(seed) {}

    // Changes `doc` in place; false when nothing could be changed.
    bool Apply(nlohmann::json& doc) {
        mNodes.clear();
        Collect(doc, 0);
        if (mNodes.empty()) return false;
        nlohmann::json& node = *mNodes[Pick(mNodes.size())];
        switch (Pick(8)) {
            case 0:
            case 1: return Number(node);
            case 2: node = Other(); return true;
            case 3: return Container(node);
            case 4: return Container(node) || Number(node);
            case 5: node = *mNodes[Pick(mNodes.size())];  // a copy of another part of the document
                    return true;
            case 6: return Key(node);
            default: return Key(node) || Container(node);
        }
    }

private:
    void Collect(nlohmann::json& node, int depth) {
        if (mNodes.size() >= 4096) return;
        mNodes.push_back(&node);
        if (depth > 32 || !node.is_structured()) return;
        for (auto& child : node) Collect(child, depth + 1);
    }

    std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(mRng); }

    std::string Word() {
        if (mWords.empty() || Pick(4) == 0) return std::string(1, static_cast<char>('a' + Pick(26)));
        return mWords[Pick(mWords.size())];
    }

    // The values a reader treats specially: signs, zero, the ends of the ball kinds and colours,
    // the edges of 8, 16, 32 and 64 bits, decimals and their text forms.
    nlohmann::json Edge() {
        static const std::int64_t ints[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, -1, -2, 99, 100, 255, 256,
                                            65535, 65536, std::numeric_limits<std::int32_t>::max(),
                                            std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1,
                                            std::numeric_limits<std::int32_t>::min(),
                                            std::numeric_limits<std::int64_t>::max(),
                                            std::numeric_limits<std::int64_t>::min()};
        switch (Pick(6)) {
            case 0: return std::numeric_limits<std::uint64_t>::max();
            case 1: {
                static const double reals[] = {0.5, -0.5, 1e-9, 0.999999, 1.0000001, 1e300, -1e300, 2.5, 1e10};
                return reals[Pick(std::size(reals))];
            }
            case 2: return std::to_string(ints[Pick(std::size(ints))]);
            default: return ints[Pick(std::size(ints))];
        }
    }

    nlohmann::json Other() {
        switch (Pick(9)) {
            case 0: return nullptr;
            case 1: return Pick(2) == 0;
            case 2: return Word();
            case 3: return nlohmann::json::array();
            case 4: return nlohmann::json::object();
            case 5: return nlohmann::json::array({Edge(), Edge(), Edge()});
            case 6: return nlohmann::json::object({{Word(), Edge()}});
            default: return Edge();
        }
    }

    bool Number(nlohmann::json& node) {
        if (node.is_number_integer() && Pick(2) == 0) {
            const auto n = node.get<std::int64_t>();
            const std::int64_t delta = static_cast<std::int64_t>(Pick(5)) - 2;
            node = (n > std::numeric_limits<std::int64_t>::max() - 2 || n < std::numeric_limits<std::int64_t>::min() + 2)
                       ? 0
                       : n + (delta == 0 ? 1 : delta);
            return true;
        }
        if (!node.is_primitive()) return false;
        node = Edge();
        return true;
    }

    bool Container(nlohmann::json& node) {
        if (node.is_array()) {
            const std::size_t n = node.size();
            switch (n == 0 ? 0 : Pick(4)) {
                case 0: node.push_back(n == 0 ? Other() : node[Pick(n)]); return true;
                case 1: node.erase(Pick(n)); return true;
                case 2: std::swap(node[Pick(n)], node[Pick(n)]); return true;
                default: {  // a run of copies: boards and layouts grow quickly this way
                    const nlohmann::json copy = node[Pick(n)];
                    for (std::size_t k = 1 + Pick(3); k > 0; --k) node.push_back(copy);
                    return true;
                }
            }
        }
        if (node.is_object()) {
            if (node.empty() || Pick(2) == 0) {
                node[Word()] = Other();
            } else {
                auto it = node.begin();
                std::advance(it, static_cast<std::ptrdiff_t>(Pick(node.size())));
                node.erase(it);
            }
            return true;
        }
        return false;
    }

    // One key of an object renamed to another word, its value kept.
    bool Key(nlohmann::json& node) {
        if (!node.is_object() || node.empty()) return false;
        auto it = node.begin();
        std::advance(it, static_cast<std::ptrdiff_t>(Pick(node.size())));
        nlohmann::json value = std::move(it.value());
        node.erase(it);
        node[Word()] = std::move(value);
        return true;
    }

    std::span<const char* const> mWords;
    std::minstd_rand mRng;
    std::vector<nlohmann::json*> mNodes;
};

// The keys of a map file (board/MapReader) and of an external level list (authoring/TestLevel).
inline constexpr const char* kMapWords[] = {
    "Center", "Position", "PunishmentUpperLimit", "NumPunishmentBubbles", "NumColors", "LowFriction",
    "StartingNewBubbles", "NumberBallRandom", "IceProbability", "RockProbability", "SpreadingIceProbability",
    "SkullProbability", "BallList", "BallType", "ColorType", "Layer", "Phase", "Index",
};
inline constexpr const char* kLevelListWords[] = {
    "levels", "layout", "numColors", "numLayers", "punishmentUpperLimit", "numPunishmentBubbles",
    "iceProbability", "rockProbability", "skullProbability", "spreadingIceProbability", "startingNewBubbles",
    "lowFriction", "NumColors", "BallList", "Center",
};

inline std::size_t MutateJson(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned seed,
                              std::span<const char* const> words) {
    if (seed % 2 != 0) {
        nlohmann::json doc = nlohmann::json::parse(data, data + size, nullptr, false);
        if (!doc.is_discarded()) {
            JsonMutation mutation(words, seed);
            for (unsigned steps = 1 + seed / 2 % 3; steps > 0; --steps) mutation.Apply(doc);
            const std::string text = doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            if (text.size() <= maxSize) {
                std::memcpy(data, text.data(), text.size());
                return text.size();
            }
        }
    }
    return LLVMFuzzerMutate ? LLVMFuzzerMutate(data, size, maxSize) : size;
}

}  // namespace rs::fuzz

#define REEFSPIN_JSON_MUTATOR(words)                                                                             \
    extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,   \
                                                   unsigned int seed) {                                         \
        return rs::fuzz::MutateJson(data, size, maxSize, seed, words);                                           \
    }
