// The map reader keeps a ball list compactly instead of as a document: what it reads must be
// exactly what the full JSON parse reads, and it must refuse, in the parser's words, exactly the
// texts the full parse refuses. Its quick pass must take on only texts it reads the same way.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "board/BoardTestSupport.h"
#include "board/MapReader.h"
#include "platform/Random.h"

namespace rs::test {
namespace {

using nlohmann::json;

// The full parse of `text` against the map reader's reading of it.
void ExpectReadAsTheFullParse(const std::string& text) {
    json full;
    std::string refusal;
    // A text can be refused in two ways: the parser throws, or it yields a value that is not an
    // object. Catching the base class matters, since a number such as 1e999 raises a range error
    // and not a parse error. The prefix carries the name "1" that the reader below is made with.
    try {
        full = json::parse(text);
        if (!full.is_object()) refusal = "LoadMap:1: is not a JSON object at the top level";
    } catch (const json::exception& e) {
        refusal = std::string("LoadMap:1: is not JSON: ") + e.what();
    }
    LogCapture log(LogCapture::Mode::Hold);
    json top;
    std::vector<BallListEntry> balls;
    bool listRead = false;
    const bool read = MapReader("1").ParseMap(text, top, balls, listRead);
    // A failed ASSERT leaves only this helper, which is why it returns void; the loop of the
    // calling test goes on.
    ASSERT_EQ(read, refusal.empty());
    if (!read) {
        // A refused text must give exactly one message, so a reader that tries a second way of
        // parsing may not log twice.
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].text, refusal);
        return;
    }
    EXPECT_TRUE(log.Entries().empty());
    // BallList counts as a list only when it is an array. Of repeated keys the full parse keeps
    // the last, so a list followed by "BallList":5 has to be reported as not read.
    const bool isList = full.contains("BallList") && full["BallList"].is_array();
    ASSERT_EQ(listRead, isList);
    const json list = isList ? full["BallList"] : json::array();
    // The reader hands the entries over separately and leaves the key out of top. The copy in list
    // is made first, as the erase destroys the original. A BallList that is no array stays in
    // full, and so must stay in top.
    if (isList) full.erase("BallList");
    EXPECT_EQ(top, full);
    ASSERT_EQ(balls.size(), list.size());
    for (std::size_t n = 0; n < balls.size(); ++n) {
        // Entries that are not objects keep their place in the list, so the numbering in later
        // messages such as BallList[1] still fits the file.
        ASSERT_EQ(balls[n].isObject, list[n].is_object()) << n;
        if (!list[n].is_object()) continue;
        for (int k = 0; k < BallListEntry::kKeyCount; ++k) {
            const auto key = static_cast<BallListEntry::Key>(k);
            const char* name = BallListEntry::kKeyNames[k];
            ASSERT_EQ(balls[n].Has(key), list[n].contains(name)) << n << " " << name;
            if (!balls[n].Has(key)) continue;
            const json& v = list[n][name];
            // Plain means a whole number that fits a signed 32-bit int. The unsigned case is
            // tested on its own because 18446744073709551615 read as a signed 64-bit value would
            // turn negative. So 2147483647 and -2147483648 are plain, while 2147483648 and 1.0 are
            // not.
            const bool plain = v.is_number_integer() && (v.is_number_unsigned() ? v.get<std::uint64_t>() <= INT32_MAX
                                                                                  : v.get<std::int64_t>() >= INT32_MIN &&
                                                                                        v.get<std::int64_t>() <= INT32_MAX);
            ASSERT_EQ(balls[n].IsPlain(key), plain) << n << " " << name;
            // A plain value is kept as a number; anything else must still be there in its text
            // form, so that later messages can quote it.
            if (plain) EXPECT_EQ(balls[n].value[k], v.get<std::int64_t>()) << n << " " << name;
            else EXPECT_EQ(*balls[n].Text(key), MapReader::TextForm(v)) << n << " " << name;
        }
    }
}

// Left open after a comma: each text that uses it has to add at least one more key and the closing
// brace.
const std::string kHead = R"({"Center":{"Position":[0.5,-2,0]},"NumColors":3,)";

// Each text, and whether the quick pass takes it on (a plain map file) or leaves it to ParseMap.
TEST(MapReader, ReadsBallListsAsTheFullParse) {
    struct Case {
        const char* name;
        std::string text;
        // False covers both texts that ParseMap reads and texts it refuses;
        // ExpectReadAsTheFullParse tells those apart. The pass stops at nine digits, which always
        // fit 32 bits, so 999999999 is taken and 2147483647 is left although it would fit. A
        // repeated NumColors is accepted, a repeated BallList is not.
        bool quick;
    };
    const std::vector<Case> cases = {
        {"compact", kHead + R"("BallList":[{"BallType":0,"ColorType":1,"Layer":0,"Phase":0,"Index":0}],"NumberBallRandom":0})", true},
        {"spaced", " \n{ \"NumColors\" : 2 ,\r\n\t\"BallList\" : [ { \"Index\" : 1 , \"BallType\" : 3 , \"Layer\" : 0 , \"Phase\" : 5 } ] } \n", true},
        {"empty list", kHead + R"("BallList":[]})", true},
        {"entry missing keys", kHead + R"("BallList":[{"Layer":2},{}]})", true},
        {"negative and nine digits", kHead + R"("BallList":[{"Layer":-3,"Phase":-0,"Index":999999999}]})", true},
        {"later key wins", R"({"NumColors":2,"BallList":[],"NumColors":"7"})", true},
        {"strings that look like structure", R"({"Note":"a\"},{[\\","BallList":[{"Layer":1}],"X":{"y":[1,{"z":"]"}]}})", true},
        {"list inside a value", R"({"Center":{"BallList":[{"Layer":1}]},"BallList":[]})", true},
        {"number as string", kHead + R"("BallList":[{"BallType":"0","Layer":0,"Phase":0,"Index":0}]})", false},
        {"decimal", kHead + R"("BallList":[{"BallType":0,"Layer":1.0,"Phase":0,"Index":0}]})", false},
        {"exponent", kHead + R"("BallList":[{"BallType":0,"Layer":1e0,"Phase":0,"Index":0}]})", false},
        {"ten digits", kHead + R"("BallList":[{"Layer":2147483647}]})", false},
        {"edges of 32 bits", kHead + R"("BallList":[{"Layer":2147483647,"Phase":-2147483648,"Index":2147483648,"BallType":-2147483649}]})", false},
        {"edges of 64 bits", kHead + R"("BallList":[{"Layer":18446744073709551615,"Phase":-9223372036854775808,"Index":18446744073709551616}]})", false},
        {"other values", kHead + R"("BallList":[{"Layer":null,"Phase":true,"Index":false,"BallType":[1,{"a":2}],"ColorType":{"b":[]}}]})", false},
        {"unknown entry key", kHead + R"("BallList":[{"BallType":0,"Extra":1,"More":{"Layer":[2]}}]})", false},
        {"repeated entry key", kHead + R"("BallList":[{"Layer":1,"Layer":2},{"Phase":"x","Phase":3},{"Index":4,"Index":[5]}]})", false},
        {"entry not an object", kHead + R"("BallList":[1,"a",[{"Layer":1}],null,{"Layer":2}]})", false},
        {"two lists", kHead + R"("BallList":[{"Layer":1}],"BallList":[{"Layer":2},{}]})", false},
        {"list then not a list", kHead + R"("BallList":[{"Layer":1}],"BallList":5})", false},
        {"not a list then list", R"({"BallList":{"a":[1]},"BallList":[{"Index":3}]})", false},
        {"no list", R"({"NumColors":3})", false},
        {"list not an array", R"({"BallList":{}})", false},
        {"leading zero", kHead + R"("BallList":[{"Layer":01}]})", false},
        {"bad top-level value", R"({"NumColors":01,"BallList":[]})", false},
        {"bad nested value", R"({"Center":{"Position":[1,]},"BallList":[]})", false},
        {"trailing comma", kHead + R"("BallList":[{"Layer":1},]})", false},
        {"text after the object", kHead + R"("BallList":[]} x)", false},
        {"unclosed", kHead + R"("BallList":[{"Layer":1})", false},
        {"escaped key", R"({"Num\u0043olors":3,"BallList":[{"L\u0061yer":4}]})", false},
        {"byte order mark", "\xEF\xBB\xBF" + kHead + R"("BallList":[]})", false},
        {"not an object", R"([{"BallList":[]}])", false},
        {"empty", "", false},
        // The JSON parser stops at a NUL: a value followed by one reads fine alone, not in the map.
        {"NUL after a value", std::string(R"({"C":2)") + std::string(2, '\0') + R"(,"BallList":[]})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs for each text, quick or not, so ParseMap is already held to the full parse when its
        // reading serves as the yardstick for the quick pass below.
        ExpectReadAsTheFullParse(c.text);
        json top;
        std::vector<BallListEntry> balls;
        // An ASSERT here ends the whole test at the first text that is wrongly taken or left, and
        // the trace gives its name.
        ASSERT_EQ(MapReader::ParseQuick(c.text, top, balls), c.quick);
        if (!c.quick) continue;
        // Taken on: the same reading as ParseMap's, every value a plain number.
        json fullTop;
        std::vector<BallListEntry> fullBalls;
        bool listRead = false;
        LogCapture log(LogCapture::Mode::Hold);
        ASSERT_TRUE(MapReader("1").ParseMap(c.text, fullTop, fullBalls, listRead));
        EXPECT_EQ(top, fullTop);
        ASSERT_EQ(balls.size(), fullBalls.size());
        for (std::size_t n = 0; n < balls.size(); ++n) {
            EXPECT_EQ(balls[n].present, fullBalls[n].present) << n;
            // Both members cover the same keys, so equality says that each key present holds a
            // plain number.
            EXPECT_EQ(balls[n].plain, balls[n].present) << n;
            for (int k = 0; k < BallListEntry::kKeyCount; ++k) {
                // Values are compared only for keys that are present; what the slot of an absent
                // key holds is not laid down.
                if (balls[n].Has(static_cast<BallListEntry::Key>(k))) {
                    EXPECT_EQ(balls[n].value[k], fullBalls[n].value[k]) << n;
                }
            }
        }
    }
}

// Texts the full parse refuses are worded with the JSON parser's own message for them (where
// and what); the others are the document the parser makes.
TEST(MapReader, WordsTextsAsTheJsonParserDoes) {
    // The list mixes broken texts with good ones. "7" and "text" are valid JSON but no object, so
    // they get the reader's own sentence, and the last text must simply read the same. The NUL is
    // added as a char because a string built from a plain literal would end there.
    const std::vector<std::string> texts = {
        "", " ", "{", "}", "nul", "\x01", R"({"a":})", R"({"a":1,})", "[1,2", R"({"a":1} x)", R"({"a":1}{})",
        R"({"a":1e999})", R"({"a":-})", R"({"a":"\u12"})", R"({"a":"\ud800"})", "{\"a\":\"\xff\"}",
        std::string("{\"a\":1") + '\0' + "}", R"({"BallList":[{"Layer":01}]})", R"({"a":[1,{"b":tru}]})",
        R"({"BallList":[{"Layer":[1,}]})", R"({"BallList":[{"Layer":1e999}]})", R"([{"BallList":[]}])", "7",
        R"("text")", R"({"Center":{"Position":[0,"1",2.5]},"BallList":[{"BallType":"0"}],"a":{"b":[null,true,false]}})",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        ExpectReadAsTheFullParse(text);
    }
}

// The same map with every ball value written as text (read by its text form) must give the same
// board, the same random draws and the same messages.
class PlainAndTextValues : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        // Level 1 asks for 5 colours while the maps below give 2, so a load that gets through its
        // ball list also tops up the colours.
        SetLevelRecords({{1, 5}});
    }
    struct Outcome {
        std::vector<std::string> log;
        std::vector<std::tuple<std::string, EBallType, EColorType>> balls;
        int maxLayer = 0;
    };
    // Loads a text as level 1 with a fixed seed, so two calls differ only through their texts. The
    // outcome is copied out, since the next call replaces the board.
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
    // Writes the columns in the order of kKeyNames: kind, colour, layer, phase, index. The maps
    // below rely on that order.
    static std::string Map(const std::vector<std::array<int, 5>>& balls, bool asText) {
        std::string list;
        for (const auto& b : balls) {
            if (!list.empty()) list += ",";
            list += "{";
            for (int k = 0; k < 5; ++k) {
                if (b[static_cast<std::size_t>(k)] == kAbsent) continue;
                // Looks at the last character instead of k, because keys may be left out: with the
                // kind absent, the colour comes first and must have no comma in front.
                if (list.back() != '{') list += ",";
                const std::string v = std::to_string(b[static_cast<std::size_t>(k)]);
                list += std::string("\"") + BallListEntry::kKeyNames[k] + "\":" + (asText ? "\"" + v + "\"" : v);
            }
            list += "}";
        }
        // Three Random balls at 0.34 Ice come to 1.02, just enough for one Ice ball.
        return R"({"Center":{"Position":[0,0,0]},"PunishmentUpperLimit":4,"NumPunishmentBubbles":2,"NumColors":2,)"
               R"("NumberBallRandom":3,"IceProbability":0.34,"BallList":[)" + list + "]}";
    }
    // A marker outside the values used in the maps; a row that needs a real -999 would lose the
    // key instead.
    static constexpr int kAbsent = -999;
};

// Compares the two ways of writing a map with each other and doesn't say which outcome is right,
// so the rows that fail must fail alike, down to the wording.
TEST_F(PlainAndTextValues, GiveTheSameBoard) {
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
        const Outcome plain = Load(Map(maps[m], false));
        const Outcome text = Load(Map(maps[m], true));
        EXPECT_EQ(plain.balls, text.balls);
        EXPECT_EQ(plain.maxLayer, text.maxLayer);
        // The logged map text differs by its quotes; everything after it must match.
        ASSERT_EQ(plain.log.size(), text.log.size());
        // Starts at 1 because entry 0 is the logged map text, where the quotes differ.
        for (std::size_t n = 1; n < plain.log.size(); ++n) EXPECT_EQ(plain.log[n], text.log[n]);
    }
}

}  // namespace
}  // namespace rs::test
