#pragma once
// The editor's window furniture, drawn through ToolGui each frame: the map and colour lines with
// the unsaved mark, the kind and colour lists, a button for every operation (greyed when it
// cannot act), the key table, the input box, the unsaved-changes question, the winnability check
// and the level list. Button ids are stable; scripts click them by id.
#include <string>
#include <vector>

#include "authoring/editor/WinCheck.h"

namespace rs {

class MapEditor;
class ToolGui;

class EditorPanel {
public:
    explicit EditorPanel(MapEditor& editor) : mEditor(editor) {}

    // Screen size in pixels (origin top-left for the panels).
    void Draw(ToolGui& gui, float screenWidth, float screenHeight);

    // The winnability check of the open board; `program` and `assets` are what its runs use.
    void StartWinCheck();
    std::string program;
    std::string assets;
    WinCheck mWinCheck;
    std::string mWinSummary;
    bool mShowLevels = false;

    struct LevelRow {
        int level = 0;
        bool designerCopy = false;
        bool hasMap = false;
        int allowed = 0;
        int used = 0;
    };
    // Every level of the level table with its map's colours (read from the map files).
    static std::vector<LevelRow> ListLevels();

private:
    void DrawMain(ToolGui& gui, float height);
    void DrawInputBox(ToolGui& gui);
    void DrawUnsaved(ToolGui& gui);
    void DrawLevels(ToolGui& gui, float width, float height);
    MapEditor& mEditor;
    std::vector<LevelRow> mLevels;
};

}  // namespace rs
