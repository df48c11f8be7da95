/*
 * Draws the map editor's side panel, level list and two modal boxes afresh on each call, and turns
 * clicks directly into calls on MapEditor, EditorInput or the win check. Draw first polls the
 * running check, then draws the main panel, and only then looks at which other windows are open.
 * While the input box or the unsaved question is up, the main panel's editing buttons and the
 * opening of levels are held back. The level rows are a stored snapshot, refreshed when the list
 * is opened or a level is loaded from it.
 */
#include "authoring/editor/EditorPanel.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "authoring/editor/EditorKeys.h"
#include "authoring/editor/EditorTexts.h"
#include "authoring/editor/MapEditor.h"
#include "board/Ball.h"
#include "board/GameMap.h"
#include "board/MapFiles.h"
#include "data/LevelData.h"
#include "data/StaticDataMgr.h"
#include "platform/Log.h"
#include "platform/ui/ToolGui.h"

namespace rs {

namespace {
constexpr float kPanelWidth = 330.0f;
constexpr Color kRed = {1.0f, 0.35f, 0.35f, 1.0f};
constexpr Color kGrey = {0.7f, 0.75f, 0.8f, 1.0f};

// An item's position is its index in kKindNames, which is what the type dropdown selects by, so
// the order must not change here.
std::vector<ToolComboItem> KindItems() {
    std::vector<ToolComboItem> items;
    for (const char* k : EditorTexts::kKindNames) items.push_back({k, ""});
    return items;
}

// Item c stands for the EColorType of value c. A colour without a sprite still gets an item with
// an empty image, because skipping it would shift the later colours to wrong positions.
std::vector<ToolComboItem> ColorItems() {
    std::vector<ToolComboItem> items;
    for (int c = 0; c < EditorTexts::kColorEntries; ++c) {
        const auto color = static_cast<EColorType>(c);
        ToolComboItem item{std::string(ToString(color)), ""};
        // Rand has no picture.
        if (color != EColorType::Rand)
            if (auto image = Ball::GetBallSprite(color)) item.imageFile = image->file.string();
        items.push_back(std::move(item));
    }
    return items;
}

// Takes the chord from the key table, so button captions follow a changed binding: "保存" with
// "Save" gives "保存 (Ctrl+S)". A button without a chord shows the text alone.
std::string Label(const char* text, const char* button) {
    const std::string_view chord = EditorKeys::ChordOf(button);
    return chord.empty() ? std::string(text) : std::string(text) + " (" + std::string(chord) + ")";
}
}  // namespace

// Builds one row for each level record, reading and parsing that level's map text, so it is too
// heavy to call on each frame. Without the static data the list is empty.
std::vector<EditorPanel::LevelRow> EditorPanel::ListLevels() {
    std::vector<LevelRow> rows;
    if (!StaticDataMgr::mInstance || !StaticDataMgr::mInstance->mLevelDataMap) return rows;
    for (const LevelData& rec : *StaticDataMgr::mInstance->mLevelDataMap) {
        LevelRow row;
        row.level = rec.mID;
        row.allowed = rec.mBallColorCount;
        const std::string name = std::to_string(rec.mID);
        row.designerCopy = MapFiles::HasDesignerCopy(name);
        const auto text = MapFiles::ReadForEditor(name);
        row.hasMap = text.has_value();
        if (text) {
            // The colours the map names for its colour balls (others draw theirs at random).
            const auto doc = nlohmann::json::parse(*text, nullptr, false);
            // A set, so repeated colours count once: balls of colours 1, 1 and 3 give used = 2.
            // Text that does not parse comes back as a discarded value instead of throwing, fails
            // the object test and leaves used at 0 while hasMap stays true.
            std::set<int> colours;
            if (doc.is_object() && doc.contains("BallList") && doc["BallList"].is_array())
                for (const auto& b : doc["BallList"]) {
                    if (!b.is_object()) continue;
                    const int kind = b.value("BallType", -1);
                    const int colour = b.value("ColorType", 0);
                    // Stone and Zombie balls are left out whatever colour they carry. A missing
                    // ColorType reads as 0 and is dropped by the range test, as is a number at or
                    // beyond Max.
                    if (kind != static_cast<int>(EBallType::Stone) && kind != static_cast<int>(EBallType::Zombie) &&
                        colour > 0 && colour < static_cast<int>(EColorType::Max))
                        colours.insert(colour);
                }
            row.used = static_cast<int>(colours.size());
        }
        rows.push_back(row);
    }
    // The records come in the data's own order; the list is shown by level number.
    std::sort(rows.begin(), rows.end(), [](const LevelRow& a, const LevelRow& b) { return a.level < b.level; });
    return rows;
}

// Hands the check the text of the board as it stands now, so edits not yet saved are included. The
// old summary is cleared before the start, so a failed start cannot leave an earlier result on
// show; its reason goes to mLastError and the log.
void EditorPanel::StartWinCheck() {
    GameMap* map = mEditor.Board();
    if (!map || program.empty()) return;
    std::string error;
    mWinSummary.clear();
    if (!mWinCheck.Start(program, assets, mEditor.mCurLevelID, map->ToMapText(), WinCheck::kDefaultSeeds, error)) {
        mEditor.mLastError = "win check: " + error;
        Log::Error("WinCheck:" + error);
    }
}

void EditorPanel::Draw(ToolGui& gui, float screenWidth, float screenHeight) {
    // The check's runs report while the designer keeps working.
    const bool wasRunning = mWinCheck.Running();
    // Whether the check was running is noted before Poll, so the change to finished is seen in one
    // frame only and the summary is logged once, not on each later frame.
    mWinCheck.Poll();
    if (wasRunning && mWinCheck.Finished()) {
        mWinSummary = mWinCheck.Summary();
        Log::Info("WinCheck:level " + std::to_string(mEditor.mCurLevelID) + ": " + mWinSummary);
    }
    // The main panel comes first because its clicks can toggle the level list or raise a box; the
    // tests below then see the new state in the same frame.
    DrawMain(gui, screenHeight);
    if (mShowLevels) DrawLevels(gui, screenWidth, screenHeight);
    if (EditorInput::IsVisible()) DrawInputBox(gui);
    if (mEditor.AskingUnsaved()) DrawUnsaved(gui);
}

void EditorPanel::DrawMain(ToolGui& gui, float height) {
    MapEditor& e = mEditor;
    const bool board = e.HasBoard();
    // Read once before the buttons, so they all follow the same answer during this pass. It keeps
    // the map from being changed from here while a question about it is still open.
    const bool idle = !EditorInput::IsVisible() && !e.AskingUnsaved();
    gui.BeginPanel("地图编辑器 Map editor", {0, 0}, {kPanelWidth, height});
    gui.MarkupText(e.m_CurMapName);
    if (e.mDirty) {
        // The unsaved mark.
        gui.SameLine(true);
        gui.Text(" *未保存", kRed);
    }
    gui.MarkupText(e.m_CurColorCount.empty() ? " " : e.m_CurColorCount);
    gui.Separator();
    static const std::vector<ToolComboItem> kinds = KindItems();
    // The kind names are fixed and built once, but the colours are rebuilt on each draw, so their
    // pictures follow what GetBallSprite returns now.
    const std::vector<ToolComboItem> colours = ColorItems();
    gui.Combo("BallType", "类型", e.m_BallTypeDropdown, kinds);
    gui.Combo("ColorType", "颜色", e.m_ColorTypeDropdown, colours);
    gui.Separator();
    if (gui.Button("Create", "新建地图", idle)) e.OnCreateMapBtn();
    gui.SameLine();
    if (gui.Button("Open", Label("打开地图", "Open"), idle)) e.OnLoadMapBtn();
    gui.SameLine();
    if (gui.Button("Save", Label("保存", "Save"), idle && board)) e.OnSaveMapBtn();
    if (gui.Button("AddLayer", Label("加一圈", "AddLayer"), idle && board)) e.OnCreateBallLayerBtn();
    gui.SameLine();
    // Disabled while a ball is already held, so a second one cannot be taken from here.
    if (gui.Button("Add", Label("放一个球", "Add"), idle && board && !e.HoldingBall())) e.OnCreateOneBtn();
    if (gui.Button("Delete", Label("删除选中", "Delete"), idle && board)) e.OnDeleteBalls();
    gui.SameLine();
    if (gui.Button("ChangeColor", Label("改类型颜色", "ChangeColor"), idle && board)) e.OnChangeColorBtn();
    if (gui.Button("SelectAll", "全选", idle && board)) e.OnSelectAllBtn();
    gui.SameLine();
    if (gui.Button("SelectNone", "全不选 (Escape)", idle && board)) e.OnSelectNoneBtn();
    if (gui.Button("Undo", Label("撤销", "Undo"), idle && e.CanUndo())) e.Undo();
    gui.SameLine();
    if (gui.Button("Redo", Label("重做", "Redo"), idle && e.CanRedo())) e.Redo();
    if (gui.Button("InputCmd", Label("快捷命令", "InputCmd"), idle && board)) e.InputCmd();
    gui.SameLine();
    if (gui.Button("Levels", mShowLevels ? "关卡列表 <<" : "关卡列表 >>", true)) {
        mShowLevels = !mShowLevels;
        // The rows are read only when the list opens, not while it stays open, since reading them
        // goes through the map of each level.
        if (mShowLevels) mLevels = ListLevels();
    }
    gui.Separator();
    if (gui.Button("PlayTest", Label("试玩", "PlayTest"), idle && board) && e.onPlayTest) e.onPlayTest();
    gui.SameLine();
    if (gui.Button("WinCheck", "胜率检查", idle && board && !mWinCheck.Running() && !program.empty())) StartWinCheck();
    if (mWinCheck.Running()) {
        // Failed runs count as done too: 6 completed and 2 failed show as 8 out of the seed total.
        gui.ProgressBar(mWinCheck.Progress(), "greedy bot " + std::to_string(mWinCheck.Outcome().runs + mWinCheck.Outcome().failed) +
                                                  "/" + std::to_string(WinCheck::kDefaultSeeds));
        if (gui.Button("WinCheckCancel", "取消检查", true)) {
            mWinCheck.Cancel();
            mWinSummary = "check cancelled";
        }
    } else if (!mWinSummary.empty()) {
        // Red needs both a finished check and no wins; any other summary, such as a cancelled one,
        // is not judged by its win count.
        const bool bad = mWinCheck.Finished() && mWinCheck.Outcome().wins == 0;
        gui.Text(mWinSummary, bad ? kRed : Color::White());
    }
    gui.Separator();
    gui.Text("Keys", kGrey);
    for (const EditorKeys::Binding& b : EditorKeys::Bindings())
        gui.Text(std::string(b.button) + ": " + b.chord, kGrey);
    gui.Text("Escape: select none", kGrey);
    gui.Text("left drag: select (Shift held: deselect)", kGrey);
    gui.Text("wheel: zoom, right drag: pan", kGrey);
    gui.Text("right click: drop the held ball", kGrey);
    if (gui.Button("Quit", Label("退出", "Quit"), idle)) e.RequestQuit();
    gui.Separator();
    // One line serves both, and an error hides the last message until it is cleared.
    if (!e.mLastError.empty()) gui.Text(e.mLastError, kRed);
    else if (!e.mLastMessage.empty()) gui.Text(e.mLastMessage, kGrey);
    gui.Text("balls " + std::to_string(e.BallCount()) + ", selected " + std::to_string(e.SelectedCount()) + ", undo " +
                 std::to_string(e.mSnapshotList.size()) + ", redo " + std::to_string(e.mRedoList.size()),
             kGrey);
    gui.EndPanel();
}

void EditorPanel::DrawInputBox(ToolGui& gui) {
    EditorInput& in = mEditor.mInput;
    gui.BeginModal("EditorInput");
    gui.Text(in.m_Tip);
    // Takes the focus request and clears it in one step, so the field grabs the keyboard for one
    // frame per request and not on each draw.
    const bool focus = std::exchange(in.mWantsFocus, false);
    if (gui.InputText("InputField", in.m_InputField, focus)) in.OnEndEdit();
    // Ending the edit may already have answered and hidden the box. Visibility is tested again so
    // the buttons are not drawn for an answered prompt, while EndModal still runs to close what
    // BeginModal opened.
    if (EditorInput::IsVisible()) {
        if (gui.Button("InputOk", "确定 (Return)", true)) in.OnOkBtn();
        gui.SameLine();
        if (gui.Button("InputCancel", "取消 (Escape)", true)) in.OnCancelBtn();
    }
    gui.EndModal();
}

void EditorPanel::DrawUnsaved(ToolGui& gui) {
    gui.BeginModal("Unsaved");
    gui.Text("地图有未保存的修改。是否保存？");
    // The last error is repeated inside the box, next to the answers, so the designer can read it
    // without leaving the question.
    if (!mEditor.mLastError.empty()) gui.Text(mEditor.mLastError, kRed);
    if (gui.Button("UnsavedSave", "保存", true)) mEditor.AnswerUnsaved(MapEditor::Answer::Save);
    gui.SameLine();
    if (gui.Button("UnsavedDiscard", "放弃修改", true)) mEditor.AnswerUnsaved(MapEditor::Answer::Discard);
    gui.SameLine();
    if (gui.Button("UnsavedCancel", "取消", true)) mEditor.AnswerUnsaved(MapEditor::Answer::Cancel);
    gui.EndModal();
}

void EditorPanel::DrawLevels(ToolGui& gui, float width, float height) {
    constexpr float kListWidth = 300.0f;
    // Anchored to the right edge: a screen 1280 wide puts the list at x = 980.
    gui.BeginPanel("关卡列表 Levels", {width - kListWidth, 0}, {kListWidth, height});
    gui.Text("level  copy  colours allowed/used", kGrey);
    const bool idle = !EditorInput::IsVisible() && !mEditor.AskingUnsaved();
    for (const LevelRow& r : mLevels) {
        // Level 12 with a designer copy, 4 colours allowed and 5 used reads "12  副本  4/5  !".
        // Without a copy or a map it reads "12  --  4/-", and the mark is never set.
        const std::string label = std::to_string(r.level) + (r.designerCopy ? "  副本" : "  --") + "  " +
                                  std::to_string(r.allowed) + "/" + (r.hasMap ? std::to_string(r.used) : "-") +
                                  (r.hasMap && r.used > r.allowed ? "  !" : "");
        const bool current = mEditor.HasBoard() && mEditor.mCurLevelID == r.level;
        // Selectable stands first in the condition so the row is drawn in any case; the later
        // tests only decide whether its click counts. A level without a map cannot be opened from
        // here.
        if (gui.Selectable("Level" + std::to_string(r.level), label, current) && idle && r.hasMap) {
            const int level = r.level;
            mEditor.Guarded([this, level] {
                mEditor.OpenMap(std::to_string(level));
                mLevels = ListLevels();
            });
        }
    }
    gui.EndPanel();
}

}  // namespace rs
