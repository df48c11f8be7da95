/*
 * Builds the editor's status text and turns a typed quick command into a kind and an optional
 * colour. The command is lower-cased once, then compared with a fixed table from top to bottom,
 * and the first row that fits decides. AllTexts gathers characters from the shared constants and
 * from ColorCountLine itself, so rewording one of those carries through.
 */
#include "authoring/editor/EditorTexts.h"

#include <algorithm>
#include <cctype>

namespace rs::EditorTexts {

std::string ColorCountLine(int used, int allowed) {
    const std::string n = std::to_string(used), m = std::to_string(allowed);
    if (allowed < used) return "当前颜色数量:<color=red> " + n + "</color>  数据表填写颜色数量：" + m;
    return "当前颜色数量: " + n + "  数据表填写颜色数量：" + m;
}

namespace {
struct Row {
    const char* word;
    const char* word2;  // a second whole word ("db"), or nullptr
    const char* prefix;
    EBallType kind;
    std::optional<EColorType> color;
};
using T = EBallType;
using C = EColorType;
// Order matters where prefixes overlap: icyb stands before ic, so "icybomb" gives IcyBomb; with
// the rows the other way round it would give Ice. Rows without a colour leave the chosen colour
// alone.
const Row kRows[] = {
    {"stone", nullptr, "st", T::Stone, std::nullopt},
    {"bomb", nullptr, "bo", T::Bomb, std::nullopt},
    {"ib", nullptr, "icyb", T::IcyBomb, C::Rand},
    {"ice", nullptr, "ic", T::Ice, std::nullopt},
    {"rand", nullptr, "ra", T::Color, C::Rand},
    {"red", nullptr, "re", T::Color, C::Red},
    {"green", nullptr, "gr", T::Color, C::Green},
    {"yellow", nullptr, "ye", T::Color, C::Yellow},
    {"purple", nullptr, "pu", T::Color, C::Purple},
    {"blue", nullptr, "bl", T::Color, C::Blue},
    {"deepblue", "db", "de", T::Color, C::DeepBlue},
    {"brown", nullptr, "br", T::Color, C::Brown},
    {"orange", nullptr, "or", T::Color, C::Orange},
    {"pink", nullptr, "pi", T::Color, C::Pink},
    {"white", nullptr, "wh", T::Color, C::White},
    {"change", nullptr, "ch", T::Changing, C::Rand},
    {"split", nullptr, "sp", T::Spliting, C::Rand},
};
}  // namespace

std::optional<QuickCommand> ParseQuickCommand(std::string_view text) {
    std::string t(text);
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const Row& r : kRows) {
        if (t == r.word || (r.word2 && t == r.word2) || t.starts_with(r.prefix)) return QuickCommand{r.kind, r.color};
    }
    // Empty text ends here too, since no word or prefix is empty.
    return std::nullopt;
}

std::string AllTexts() {
    std::string all = std::string(kNoLevelOpen) + kCurrentMap + kNamePrompt + kCommandPrompt +
                      ColorCountLine(1, 0) + "未保存是否保存放弃取消关卡列表已有副本颜色允许使用试玩检查胜率平均步数星级";
    for (const char* k : kKindNames) all += k;
    return all;
}

}  // namespace rs::EditorTexts
