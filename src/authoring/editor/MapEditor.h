#pragma once
// The map editor: opens or creates the map of a level, places balls slot by slot or ring by ring,
// selects balls with mouse drags to delete them or give them another kind and colour, undoes and
// redoes up to 20 steps, and shows whether the board uses more colours than the level's record
// allows. It works on the game's own board (GameMap) in editor mode, in the scene "Editor".
//
// Nothing changes until a create or open has passed all its checks; closing, opening or
// creating over unsaved changes asks first (save, discard, cancel); saving writes the map
// atomically to the designer's folder (MapFiles) and keeps the unsaved mark when it fails.
//
// The editor is a plain object that outlives its scene: a play-test leaves the scene and the
// editor puts its board back, undo history and all, when it returns. All of it runs headless;
// the window's panels (EditorPanel) only call the operations below.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "authoring/editor/EditorInput.h"
#include "board/BallEnums.h"
#include "board/MapSnapshot.h"
#include "platform/math/Vec.h"
#include "platform/scene/ObjRef.h"

namespace rs {

class GameMap;
class Ball;
class LevelData;

class MapEditor {
public:
    static constexpr std::size_t kMaxSteps = 20;
    static inline MapEditor* mInstance = nullptr;

    MapEditor();
    ~MapEditor();
    MapEditor(const MapEditor&) = delete;
    MapEditor& operator=(const MapEditor&) = delete;

    // --- scene ------------------------------------------------------------------------------
    // Start of the editor scene: texts, lists, editor mode on; a board kept from before the
    // scene (a play-test) is rebuilt from its snapshot with its undo and redo steps.
    void OnSceneStart();
    // The scene ends (play-test, close): the board's state is kept as a snapshot.
    void OnSceneEnd();
    // The editor closes: editor mode off.
    void Close();
    // Once a frame: the unsaved mark, placing or selecting, the shortcut keys, the input box.
    void Update();

    // --- button operations --------------------------------------------------------------------
    void OnCreateMapBtn();
    void OnLoadMapBtn();
    void OnSaveMapBtn();
    void OnCreateBallLayerBtn();
    void OnDeleteBalls();
    void OnChangeColorBtn();
    void OnSelectAllBtn();
    void OnSelectNoneBtn();
    void OnCreateOneBtn();
    void InputCmd();
    void Undo();
    void Redo();
    // Asks before it ends when there are unsaved changes.
    void RequestQuit();

    // The continuations of the name box: every check first, then the change. False (the error
    // logged and kept in mLastError) when a check failed; nothing changed then.
    bool CreateMap(const std::string& name);
    bool OpenMap(const std::string& name);
    // The command box's text: sets the drop-down lists; false ("Undefined command") otherwise.
    bool ApplyCommand(const std::string& text);
    // Saves now; false with the reason in mLastError (the unsaved mark stays).
    bool SaveNow();

    // --- unsaved changes ------------------------------------------------------------------------
    enum class Answer { Save, Discard, Cancel };
    // Runs `action` now, or after the designer answered the unsaved-changes question.
    void Guarded(std::function<void()> action);
    bool AskingUnsaved() const { return static_cast<bool>(mPendingAction); }
    void AnswerUnsaved(Answer answer);

    // --- what the window shows ------------------------------------------------------------------
    bool HasBoard() const;
    GameMap* Board() const;
    int BallCount() const;
    int SelectedCount() const;
    bool CanUndo() const { return !mSnapshotList.empty(); }
    bool CanRedo() const { return !mRedoList.empty(); }
    bool HoldingBall() const;
    void UpdateColorCountLine();
    // The status line of scripts: open map, balls, colour line, dirty, undo and redo depth.
    std::string StatusJson() const;
    // The board point under the mouse (z = -0.1).
    static Vec3 MouseWorldPoint();

    // Set by the window: play the open board as a level, and end the program.
    std::function<void()> onPlayTest;
    std::function<void()> onQuit;

    // --- state (names as the designers know them) --------------------------------------------
    ObjRef mMap;                    // the object "GameMap" carrying the open board
    bool mDirty = false;
    std::string m_CurMapName;
    std::string m_CurColorCount;
    int m_BallTypeDropdown = 0;     // EBallType 0 to 6
    int m_ColorTypeDropdown = 0;    // EColorType 0 to 10
    bool mMouseDown = false;
    Vec3 mMouseDownPos;
    ObjRef mHoldingNewBall;
    std::uint16_t mCurLevelID = 0;
    const LevelData* mCurLevelData = nullptr;
    std::vector<MapSnapshot> mSnapshotList;  // undo steps, oldest first
    std::vector<MapSnapshot> mRedoList;      // redo steps, oldest first
    std::vector<ObjRef> mMouseTouchedBalls;
    std::string mLastError;         // the last error, for the status line of the window
    std::string mLastMessage;       // the last success ("saved …")
    EditorInput mInput;

    static void ResetStatics() { mInstance = nullptr; }

private:
    struct NameCheck {
        std::uint16_t id = 0;
        const LevelData* record = nullptr;
    };
    std::optional<NameCheck> CheckName(const std::string& name, bool create);
    void Fail(const std::string& error);
    void SaveUndoStep();
    void StepBack(std::vector<MapSnapshot>& from, std::vector<MapSnapshot>& to);
    GameMap* MakeEmptyBoard(const std::string& name, std::uint16_t id);
    void DestroyBoard();
    void UpdateSelection();
    void UpdatePlacing();
    void RunShortcuts();
    void ShowSelectionLooks();
    Ball* BallAt(Vec3 world) const;
    EBallType ChosenKind() const { return static_cast<EBallType>(m_BallTypeDropdown); }
    EColorType ChosenColor() const { return static_cast<EColorType>(m_ColorTypeDropdown); }

    std::function<void()> mPendingAction;
    // The board kept while the scene is away (a play-test).
    std::optional<MapSnapshot> mKeptBoard;
    std::string mKeptMapName;
    struct KeptSettings {
        int numberColorBall = 0, numberMaxBall = 0, numberBallPunish = 0, maxLayer = 0;
        std::vector<EColorType> colorStarting;
        bool lowFriction = false;
    } mKeptSettings;
};

}  // namespace rs
