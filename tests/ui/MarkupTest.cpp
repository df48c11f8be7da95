/*
 * Checks how TextMarkup turns tagged text into styled runs, strips the tags and reads colours.
 * Parsing is driven by a table in which each row pairs a text with the exact runs expected. Tags
 * that cannot be understood have to survive as plain text instead of vanishing.
 */
#include <gtest/gtest.h>

#include "platform/ui/TextMarkup.h"

using namespace rs;

namespace {
// Also the base colour handed to Parse, which is why the row that sets white inside white text
// expects a single merged run.
const Color W = Color::White();
const Color Red = Color::Rgb255(255, 0, 0);
const Color Cyan = Color::Rgb255(0, 255, 255);
const Color Hex = Color::Rgb255(0x12, 0x34, 0x56);

// One table row; name only labels a failure. Each run lists its text, colour, size and whether it
// is bold.
struct Case {
    const char* name;
    const char* text;
    std::vector<TextRun> runs;
};
}  // namespace

TEST(TextMarkup, ParsesTable) {
    const std::vector<Case> cases = {
        {"plain", "hello", {{"hello", W, 20, false}}},
        {"empty", "", {}},
        {"named colour", "a<color=red>b</color>c", {{"a", W, 20, false}, {"b", Red, 20, false}, {"c", W, 20, false}}},
        {"hex colour", "<color=#123456>x</color>", {{"x", Hex, 20, false}}},
        {"hex with alpha", "<color=#12345680>x</color>", {{"x", Color::Rgb255(0x12, 0x34, 0x56, 0x80), 20, false}}},
        {"quoted", "<color=\"cyan\">x</color>", {{"x", Cyan, 20, false}}},
        {"size", "a<size=40>B</size>", {{"a", W, 20, false}, {"B", W, 40, false}}},
        {"nested", "<color=red><size=30>x</size>y</color>z",
         {{"x", Red, 30, false}, {"y", Red, 20, false}, {"z", W, 20, false}}},
        {"bold", "<b>x</b>y", {{"x", W, 20, true}, {"y", W, 20, false}}},
        {"unclosed runs to the end", "<color=red>abc", {{"abc", Red, 20, false}}},
        {"stray close stays literal", "a</color>b", {{"a</color>b", W, 20, false}}},
        {"unknown tag stays literal", "<i>x</i>", {{"<i>x</i>", W, 20, false}}},
        {"bad colour stays literal", "<color=nope>x", {{"<color=nope>x", W, 20, false}}},
        {"bad hex stays literal", "<color=#12345>x", {{"<color=#12345>x", W, 20, false}}},
        {"bad size stays literal", "<size=big>x", {{"<size=big>x", W, 20, false}}},
        {"lone angle bracket", "a < b", {{"a < b", W, 20, false}}},
        {"no closing bracket", "<color=red", {{"<color=red", W, 20, false}}},
        {"same style merges", "a<color=white>b</color>", {{"ab", W, 20, false}}},
        {"log line", "<color=cyan>TaskFailed:</color> x", {{"TaskFailed:", Cyan, 20, false}, {" x", W, 20, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // White and 20 are the style outside any tag, so they reappear in the expected runs
        // wherever a tag has closed or was left literal.
        EXPECT_EQ(TextMarkup::Parse(c.text, W, 20), c.runs);
    }
}

TEST(TextMarkup, StripKeepsOnlyText) {
    // The space between the two tags is text and has to stay.
    EXPECT_EQ(TextMarkup::Strip("<color=red>Level</color> <size=50>12</size>"), "Level 12");
    EXPECT_EQ(TextMarkup::Strip("中文<b>粗</b>"), "中文粗");
}

TEST(TextMarkup, ColourNamesAreCaseInsensitive) {
    EXPECT_EQ(TextMarkup::ParseColor("Orange"), Color::Rgb255(255, 165, 0));
    // Six digits is a valid length, so it is the digits themselves that must be refused.
    EXPECT_FALSE(TextMarkup::ParseColor("#zzzzzz"));
}
