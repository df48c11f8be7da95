// The quick map reader must either read a text exactly as the full JSON parse does, or leave it
// to the full parse; it must never take a text that is not JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "board/BoardTestSupport.h"
#include "board/MapReader.h"
#include "platform/Random.h"

namespace rs::test {
namespace {

using nlohmann::json;

struct QuickCase {
    const char* name;
    std::string text;
    bool taken;
};

const std::string kHead = R"({"Center":{"Position":[0.5,-2,0]},"NumColors":3,)";

std::vector<QuickCase> Cases() {
    return {
        {"compact", kHead + R"("BallList":[{"BallType":0,"ColorType":1,"Layer":0,"Phase":0,"Index":0}],"NumberBallRandom":0})", true},
        {"spaced", " \n{ \"NumColors\" : 2 ,\r\n\t\"BallList\" : [ { \"Index\" : 1 , \"BallType\" : 3 , \"Layer\" : 0 , \"Phase\" : 5 } ] } \n", true},
        {"empty list", kHead + R"("BallList":[]})", true},
        {"entry missing keys", kHead + R"("BallList":[{"Layer":2},{}]})", true},
        {"negative and nine digits", kHead + R"("BallList":[{"Layer":-3,"Phase":-0,"Index":999999999}]})", true},
        {"later key wins", R"({"NumColors":2,"BallList":[],"NumColors":"7"})", true},
        {"strings that look like structure", R"({"Note":"a\"},{[\\","BallList":[{"Layer":1}],"X":{"y":[1,{"z":"]"}]}})", true},
        {"number as string", kHead + R"("BallList":[{"BallType":"0","Layer":0,"Phase":0,"Index":0}]})", false},
        {"decimal", kHead + R"("BallList":[{"BallType":0,"Layer":1.0,"Phase":0,"Index":0}]})", false},
        {"exponent", kHead + R"("BallList":[{"BallType":0,"Layer":1e0,"Phase":0,"Index":0}]})", false},
        {"ten digits", kHead + R"("BallList":[{"Layer":2147483647}]})", false},
        {"unknown entry key", kHead + R"("BallList":[{"BallType":0,"Extra":1}]})", false},
        {"repeated entry key", kHead + R"("BallList":[{"Layer":1,"Layer":2}]})", false},
        {"entry not an object", kHead + R"("BallList":[1]})", false},
        {"two lists", kHead + R"("BallList":[],"BallList":[]})", false},
        {"no list", R"({"NumColors":3})", false},
        {"list not an array", R"({"BallList":{}})", false},
        {"leading zero", kHead + R"("BallList":[{"Layer":01}]})", false},
        {"bad top-level value", R"({"NumColors":01,"BallList":[]})", false},
        {"bad nested value", R"({"Center":{"Position":[1,]},"BallList":[]})", false},
        {"trailing comma", kHead + R"("BallList":[{"Layer":1},]})", false},
        {"text after the object", kHead + R"("BallList":[]} x)", false},
        {"unclosed", kHead + R"("BallList":[{"Layer":1})", false},
        {"escaped key", R"({"Num\u0043olors":3,"BallList":[]})", false},
        {"byte order mark", "\xEF\xBB\xBF" + kHead + R"("BallList":[]})", false},
        {"not an object", R"([{"BallList":[]}])", false},
        {"empty", "", false},
        // The JSON parser stops at a NUL: a value followed by one reads fine alone, not in the map.
        {"NUL after a value", std::string(R"({"C":2)") + std::string(2, '\0') + R"(,"BallList":[]})", false},
    };
}

TEST(MapReaderQuick, TakesOnlyWhatItReadsLikeTheFullParse) {
    for (const QuickCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        json top;
        std::vector<BallListEntry> balls;
        const bool taken = MapReader::ParseQuick(c.text, top, balls);
        EXPECT_EQ(taken, c.taken);
        if (!taken) continue;
        json full = json::parse(c.text);
        const json list = full["BallList"];
        full.erase("BallList");
        EXPECT_EQ(top, full);
        ASSERT_EQ(balls.size(), list.size());
        for (std::size_t n = 0; n < balls.size(); ++n)
            for (int k = 0; k < BallListEntry::kKeyCount; ++k) {
                const char* key = BallListEntry::kKeyNames[k];
                const bool present = (balls[n].present >> k) & 1u;
                ASSERT_EQ(present, list[n].contains(key)) << n << " " << key;
                if (present) {
                    EXPECT_EQ(balls[n].value[k], list[n][key].get<int>()) << n << " " << key;
                }
            }
    }
}

// A text the full reader refuses is worded with the JSON parser's own message for it (where and
// what), and a text it takes is the document the parser makes.
TEST(MapReaderFull, ReadsAndWordsTextsAsTheJsonParserDoes) {
    const std::vector<std::string> texts = {
        "", " ", "{", "}", "nul", "\x01", R"({"a":})", R"({"a":1,})", "[1,2", R"({"a":1} x)", R"({"a":1}{})",
        R"({"a":1e999})", R"({"a":-})", R"({"a":"\u12"})", R"({"a":"\ud800"})", "{\"a\":\"\xff\"}",
        std::string("{\"a\":1") + '\0' + "}", R"({"BallList":[{"Layer":01}]})", R"({"a":[1,{"b":tru}]})",
        R"([{"BallList":[]}])", "7", R"("text")",
        R"({"Center":{"Position":[0,"1",2.5]},"BallList":[{"BallType":"0"}],"a":{"b":[null,true,false]}})",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        std::string expected;
        json parsed;
        try {
            parsed = json::parse(text);
            if (!parsed.is_object()) expected = "LoadMap:1: is not a JSON object at the top level";
        } catch (const json::exception& e) {
            expected = std::string("LoadMap:1: is not JSON: ") + e.what();
        }
        LogCapture log(LogCapture::Mode::Hold);
        json doc;
        const bool read = MapReader("1").Parse(text, doc);
        EXPECT_EQ(read, expected.empty());
        if (read) {
            EXPECT_EQ(doc, parsed);
            EXPECT_TRUE(log.Entries().empty());
        } else {
            ASSERT_EQ(log.Entries().size(), 1u);
            EXPECT_EQ(log.Entries()[0].text, expected);
        }
    }
}

// The same map with every ball value written as text goes the full way; the board, the random
// draws and the messages must come out the same.
class QuickAndFullLoad : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        SetLevelRecords({{1, 5}});
    }
    struct Outcome {
        std::vector<std::string> log;
        std::vector<std::tuple<std::string, EBallType, EColorType>> balls;
        int maxLayer = 0;
    };
    Outcome Load(const std::string& text) {
        WriteMap("1", text);
        Random::Seed(77);
        LogCapture log;
        map->LoadMap("1");
        Outcome o;
        for (const auto& e : log.Entries()) o.log.push_back(e.text);
        map->mBallDic.ForEach([&](const std::string& id, Ball* b) { o.balls.emplace_back(id, b->mBallType, b->mColorType); });
        o.maxLayer = map->maxLayer;
        return o;
    }
    static std::string Map(const std::vector<std::array<int, 5>>& balls, bool asText) {
        std::string list;
        for (const auto& b : balls) {
            if (!list.empty()) list += ",";
            list += "{";
            for (int k = 0; k < 5; ++k) {
                if (b[static_cast<std::size_t>(k)] == kAbsent) continue;
                if (list.back() != '{') list += ",";
                const std::string v = std::to_string(b[static_cast<std::size_t>(k)]);
                list += std::string("\"") + BallListEntry::kKeyNames[k] + "\":" + (asText ? "\"" + v + "\"" : v);
            }
            list += "}";
        }
        return R"({"Center":{"Position":[0,0,0]},"PunishmentUpperLimit":4,"NumPunishmentBubbles":2,"NumColors":2,)"
               R"("NumberBallRandom":3,"IceProbability":0.34,"BallList":[)" + list + "]}";
    }
    static constexpr int kAbsent = -999;
};

TEST_F(QuickAndFullLoad, GiveTheSameBoard) {
    const std::vector<std::vector<std::array<int, 5>>> maps = {
        {{0, 1, 0, 0, 0}, {0, 0, 0, 1, 0}, {7, 0, 1, 2, 1}, {7, kAbsent, 1, 3, 0}, {2, 9, 2, 0, 2}, {0, 4, 3, 5, 4}},
        {{0, 1, 0, 0, 0}, {7, 0, 0, 1, 0}, {7, 0, 0, 2, 0}, {7, 0, 0, 3, 0}, {7, 0, 0, 4, 0}},  // one Random too many
        {{0, 1, 0, 0, 0}, {12, 1, 0, 1, 0}},                                                  // not a kind
        {{0, 1, 0, 0, 0}, {0, 11, 0, 1, 0}},                                                  // not a colour
        {{0, 1, 0, 0, 0}, {0, 1, 20, 0, 0}},                                                  // off the board
        {{0, 1, 0, 0, 0}, {0, 1, 0, kAbsent, 0}},                                             // no phase
        {{kAbsent, 1, 0, 0, 0}},                                                              // no kind
        {{0, kAbsent, 0, 0, 0}},                                                              // no colour
    };
    for (std::size_t m = 0; m < maps.size(); ++m) {
        SCOPED_TRACE(m);
        const Outcome quick = Load(Map(maps[m], false));
        const Outcome full = Load(Map(maps[m], true));
        EXPECT_EQ(quick.balls, full.balls);
        EXPECT_EQ(quick.maxLayer, full.maxLayer);
        // The logged map text differs by its quotes; everything after it must match.
        ASSERT_EQ(quick.log.size(), full.log.size());
        for (std::size_t n = 1; n < quick.log.size(); ++n) EXPECT_EQ(quick.log[n], full.log[n]);
    }
}

}  // namespace
}  // namespace rs::test
