#pragma once
// The editor's fixed texts and tables: the kind list, the colour count line, the prompts and the
// quick commands of the command box.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "board/BallEnums.h"

namespace rs::EditorTexts {

inline constexpr const char* kNoLevelOpen = "未打开关卡";
inline constexpr const char* kCurrentMap = "当前地图:";
inline constexpr const char* kNamePrompt = "输入关卡名称：";
inline constexpr const char* kCommandPrompt =
    "输入快捷命令：\n stone|bomb|ice \n rand|red|green|yellow|purple|blue|deepblue|brown|orange|pink|white|change|split|ib";

// The kind list, entries in EBallType order 0 to 6 (Random and Zombie cannot be chosen).
inline constexpr std::array<const char*, 7> kKindNames = {"彩球", "冰球", "石头", "炸弹", "冰炸弹", "分裂", "变色"};
inline constexpr int kColorEntries = 11;  // EColorType 0 (Rand) to 10 (White)

// "当前颜色数量: n  数据表填写颜色数量：m", the n in red when the board has more colours (n)
// than the level record allows (m).
std::string ColorCountLine(int used, int allowed);

// What a quick command sets: a kind, and a colour unless it keeps the chosen one.
struct QuickCommand {
    EBallType kind = EBallType::Color;
    std::optional<EColorType> color;
};
// The text lower-cased, matched against the table's words and prefixes in order; none for any
// other text.
std::optional<QuickCommand> ParseQuickCommand(std::string_view text);

// Every Chinese character the editor shows (so a font can carry just those).
std::string AllTexts();

}  // namespace rs::EditorTexts
