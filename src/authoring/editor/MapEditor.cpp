// The editor's operations: the board's changes, undo and redo, creating, opening and saving.
#include "authoring/editor/MapEditor.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "authoring/editor/EditorTexts.h"
#include "board/Ball.h"
#include "board/BallPhysics.h"
#include "board/GameMap.h"
#include "board/MapFiles.h"
#include "data/LevelData.h"
#include "data/StaticDataMgr.h"
#include "platform/Log.h"
#include "platform/pool/Pool.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace rs {

namespace {
// A board the editor makes gets the level's queue and colours; punishment waves of this size.
constexpr int kDefaultQueue = 5;
constexpr int kDefaultPunish = 3;
// These two drags carry the board's friction setting across a scene change: OnSceneEnd notes
// whether the centre's drag equals the low value, and OnSceneStart sets one of the two, so a third
// value would come back as the normal one.
constexpr float kNormalDrag = 1.5f;
constexpr float kLowFrictionDrag = 0.5f;

// Drops the oldest steps from the front, so a list of 21 loses its first entry and the newest 20
// remain.
void Trim(std::vector<MapSnapshot>& list) {
    while (list.size() > MapEditor::kMaxSteps) list.erase(list.begin());
}
}  // namespace

MapEditor::MapEditor() { mInstance = this; }

MapEditor::~MapEditor() {
    if (mInstance == this) mInstance = nullptr;
}

bool MapEditor::HasBoard() const { return Board() != nullptr; }

GameMap* MapEditor::Board() const {
    SceneObject* obj = mMap.Get();
    return obj ? obj->Get<GameMap>() : nullptr;
}

int MapEditor::BallCount() const {
    const GameMap* map = Board();
    return map ? map->GetBallCount() : 0;
}

int MapEditor::SelectedCount() const {
    const GameMap* map = Board();
    int n = 0;
    if (map) map->mBallDic.ForEach([&](const std::string&, Ball* b) { n += b->mSelected ? 1 : 0; });
    return n;
}

bool MapEditor::HoldingBall() const { return mHoldingNewBall.Get() != nullptr; }

void MapEditor::Fail(const std::string& error) {
    Log::Error(error);
    mLastError = error;
}

// The line is stored text, so this has to run after a change to the board. Without a level record
// the allowed count is 0, and a board with colours then shows its count in red.
void MapEditor::UpdateColorCountLine() {
    const GameMap* map = Board();
    const int used = map ? map->GetBallsColorCount() : 0;
    const int allowed = mCurLevelData ? mCurLevelData->mBallColorCount : 0;
    m_CurColorCount = EditorTexts::ColorCountLine(used, allowed);
}

// --- board changes ------------------------------------------------------------------------------

void MapEditor::SaveUndoStep() {
    // Must run before the change it covers: the snapshot is the state Undo returns to.
    GameMap* map = Board();
    if (!map) return;
    mSnapshotList.push_back(map->CreateSnapshot());
    Trim(mSnapshotList);
    // A new change starts a new line of history.
    mRedoList.clear();
}

// Undo and redo: the newest step of one list puts the board back, and the board as it was goes
// onto the other list.
void MapEditor::StepBack(std::vector<MapSnapshot>& from, std::vector<MapSnapshot>& to) {
    GameMap* map = Board();
    if (!map || from.empty()) return;
    // The present board is copied before the restore overwrites it. With 3 undo steps and no redo
    // steps, one Undo leaves 2 and 1; a Redo then brings them back to 3 and 0.
    to.push_back(map->CreateSnapshot());
    Trim(to);
    map->RestoreFromSnapshot(from.back(), true);
    // Popped last because the restore reads the snapshot in place.
    from.pop_back();
    mDirty = true;
    UpdateColorCountLine();
}

void MapEditor::Undo() { StepBack(mSnapshotList, mRedoList); }
void MapEditor::Redo() { StepBack(mRedoList, mSnapshotList); }

void MapEditor::OnDeleteBalls() {
    GameMap* map = Board();
    if (!map) return;
    SaveUndoStep();
    mDirty = true;
    // Ids are gathered first, so that no ball is deleted while ForEach is still walking the
    // dictionary.
    std::vector<std::string> ids;
    map->mBallDic.ForEach([&](const std::string& id, Ball* b) {
        if (b->mSelected) ids.push_back(id);
    });
    for (const std::string& id : ids) map->DeleteBall(id, false);
    UpdateColorCountLine();
}

void MapEditor::OnChangeColorBtn() {
    GameMap* map = Board();
    if (!map) return;
    SaveUndoStep();
    mDirty = true;
    map->mBallDic.ForEach([&](const std::string&, Ball* b) {
        if (b->mSelected) b->SetBallType(ChosenKind(), ChosenColor());
    });
    UpdateColorCountLine();
}

void MapEditor::OnCreateBallLayerBtn() {
    GameMap* map = Board();
    if (!map) return;
    SaveUndoStep();
    mDirty = true;
    map->CreateANewLayerBalls(ChosenKind(), ChosenColor());
    UpdateColorCountLine();
}

void MapEditor::OnSelectAllBtn() {
    if (GameMap* map = Board()) map->mBallDic.ForEach([](const std::string&, Ball* b) { b->mSelected = true; });
}

void MapEditor::OnSelectNoneBtn() {
    if (GameMap* map = Board()) map->mBallDic.ForEach([](const std::string&, Ball* b) { b->mSelected = false; });
}

// The new ball starts in the hand and not on the board, so no undo step is taken and the unsaved
// mark stays as it was. Holding one blocks another call until mHoldingNewBall is empty again.
void MapEditor::OnCreateOneBtn() {
    GameMap* map = Board();
    if (!map || HoldingBall()) return;
    SceneObject* obj = Pool::Take("BallPrefabs/Ball");
    Ball* ball = obj ? obj->Get<Ball>() : nullptr;
    if (!ball) {
        if (obj) obj->Destroy();
        Fail("MapEditor:no template BallPrefabs/Ball");
        return;
    }
    obj->SetName("HoldingBall");
    obj->SetLocalEuler({0, 0, 0});
    // The held ball is drawn at the board's ball size.
    if (const SceneObject* centre = map->GetCenter()) obj->SetLocalScale(centre->LocalScale().x);
    obj->SetPosition(MouseWorldPoint());
    ball->mIsFlyBall = true;
    ball->mSelected = false;
    ball->SetBallType(ChosenKind(), ChosenColor());
    mHoldingNewBall = obj->Ref();
    UpdateColorCountLine();
}

// --- names: create and open ---------------------------------------------------------------------

std::optional<MapEditor::NameCheck> MapEditor::CheckName(const std::string& name, bool create) {
    if (name.empty()) {
        Fail("Name can't be null");
        return std::nullopt;
    }
    unsigned value = 0;
    const auto [ptr, ec] = std::from_chars(name.data(), name.data() + name.size(), value);
    // Parsing must consume the whole name, so "12a", "-1" and " 12" are refused. The upper limit
    // is checked before the cast to 16 bits, where 65537 would otherwise wrap to level 1.
    if (ec != std::errc() || ptr != name.data() + name.size() || value > 65535) {
        Fail("Map name must be equal with map id. Number only");
        return std::nullopt;
    }
    NameCheck check;
    check.id = static_cast<std::uint16_t>(value);
    check.record = StaticDataMgr::mInstance ? StaticDataMgr::mInstance->GetLevelData(check.id) : nullptr;
    if (!check.record) {
        Fail("No map id of " + name + " in Level.Xml. Add to Level.Xml first");
        return std::nullopt;
    }
    // The map's name is its number written plainly ("012" is level 12, map "12").
    const std::string mapName = std::to_string(check.id);
    const bool exists = MapFiles::HasDesignerCopy(mapName) || MapFiles::HasShippedMap(mapName);
    if (create && exists) {
        Fail("Name already exists");
        return std::nullopt;
    }
    if (!create && !exists) {
        Fail("File Not exist:Resources/Map/" + name + ".bytes");
        return std::nullopt;
    }
    return check;
}

// The object carries the name DestroyBoard sweeps for, so an old board has to be destroyed before
// this is called. The caller puts the result into mMap; until then Board() doesn't see it.
GameMap* MapEditor::MakeEmptyBoard(const std::string& name, std::uint16_t id) {
    SceneObject& obj = World::Create("GameMap");
    obj.SetPosition({0, 0, 0});
    GameMap& map = obj.Add<GameMap>();
    map.mIsInEditorMode = true;
    map.InitEmptyMap(name, {0, 0, 0}, false);
    (void)id;
    return &map;
}

// DestroyMap runs while the board's component still exists, and its object goes after that.
// Removal has to be immediate, because the sweep calls World::Find again after each one and would
// keep finding an object merely marked for deletion. The touched balls and mouse state belong to
// the old board.
void MapEditor::DestroyBoard() {
    if (SceneObject* held = mHoldingNewBall.Get()) World::DestroyImmediate(*held);
    mHoldingNewBall = {};
    if (GameMap* map = Board()) map->DestroyMap();
    if (SceneObject* obj = mMap.Get()) World::DestroyImmediate(*obj);
    // Any other board left in the scene goes too.
    while (SceneObject* other = World::Find("GameMap")) World::DestroyImmediate(*other);
    mMap = {};
    mMouseTouchedBalls.clear();
    mMouseDown = false;
}

bool MapEditor::CreateMap(const std::string& name) {
    const auto check = CheckName(name, true);
    if (!check) return false;
    DestroyBoard();
    const std::string mapName = std::to_string(check->id);
    GameMap* map = MakeEmptyBoard(mapName, check->id);
    mMap = map->Object().Ref();
    mCurLevelID = check->id;
    mCurLevelData = check->record;
    map->numberColorBall = check->record->mBallColorCount;
    // A level that gives no positive shoot count gets a queue of 5; one that gives 30 gets 30.
    map->numberMaxBall = check->record->mShootBallCount > 0 ? check->record->mShootBallCount : kDefaultQueue;
    map->numberBallPunish = kDefaultPunish;
    m_CurMapName = EditorTexts::kCurrentMap + mapName;
    mSnapshotList.clear();
    mRedoList.clear();
    // The new map has no file until SaveNow writes one, so it counts as unsaved from the start.
    mDirty = true;
    mLastError.clear();
    mLastMessage = "created map " + mapName;
    UpdateColorCountLine();
    return true;
}

bool MapEditor::OpenMap(const std::string& name) {
    const auto check = CheckName(name, false);
    if (!check) return false;
    const std::string mapName = std::to_string(check->id);
    // The new board is built beside the open one, which goes only once the map has loaded.
    const ObjRef old = mMap;
    // Held under a name of its own while loading, and not in mMap, so a failed load destroys this
    // object alone and the open board, its history and its unsaved mark stay.
    SceneObject& obj = World::Create("GameMapLoading");
    GameMap& map = obj.Add<GameMap>();
    map.mIsInEditorMode = true;
    map.InitEmptyMap(mapName, {0, 0, 0}, false);
    if (!map.LoadMap(mapName)) {
        World::DestroyImmediate(obj);
        mMap = old;
        mLastError = "map " + mapName + " could not be read (see the log)";
        return false;
    }
    // Its object leaves the scene with the old board; keep it out of the sweep.
    obj.SetName("GameMapNew");
    DestroyBoard();
    obj.SetName("GameMap");
    mMap = obj.Ref();
    mCurLevelID = check->id;
    mCurLevelData = check->record;
    m_CurMapName = EditorTexts::kCurrentMap + mapName;
    mSnapshotList.clear();
    mRedoList.clear();
    mDirty = false;
    mLastError.clear();
    mLastMessage = "opened map " + mapName + (MapFiles::HasDesignerCopy(mapName) ? " (designer copy)" : " (shipped)");
    UpdateColorCountLine();
    return true;
}

// Two waits follow each other: Guarded may hold this back for the unsaved-changes answer, and the
// box hands its text to CreateMap later. CreateMap itself doesn't ask about unsaved changes, so a
// direct caller with a valid name replaces the board at once.
void MapEditor::OnCreateMapBtn() {
    Guarded([this] {
        EditorInput::Show(EditorTexts::kNamePrompt, [this](const std::string& text) { CreateMap(text); }, nullptr);
    });
}

void MapEditor::OnLoadMapBtn() {
    Guarded([this] {
        EditorInput::Show(EditorTexts::kNamePrompt, [this](const std::string& text) { OpenMap(text); }, nullptr);
    });
}

// The mark is cleared once SaveMap has succeeded; a failure returns earlier, with the reason from
// SaveMap in mLastError. AnswerUnsaved relies on the result to decide whether its action may go
// on.
bool MapEditor::SaveNow() {
    GameMap* map = Board();
    if (!map) return false;
    std::string error;
    if (!map->SaveMap(error)) {
        mLastError = "not saved: " + error;
        return false;
    }
    mDirty = false;
    mLastError.clear();
    mLastMessage = "saved " + MapFiles::DesignerFile(map->mMapName).string();
    return true;
}

void MapEditor::OnSaveMapBtn() { SaveNow(); }

void MapEditor::InputCmd() {
    EditorInput::Show(EditorTexts::kCommandPrompt, [this](const std::string& text) { ApplyCommand(text); }, nullptr);
}

// Sets what the next placed, recoloured or layered balls will be; balls on the board stay as they
// are. "stone" changes the kind and keeps the chosen colour, while "change" also sets the colour
// to Rand. Unknown text leaves both lists alone.
bool MapEditor::ApplyCommand(const std::string& text) {
    const auto cmd = EditorTexts::ParseQuickCommand(text);
    if (!cmd) {
        Fail("Undefined command");
        return false;
    }
    m_BallTypeDropdown = static_cast<int>(cmd->kind);
    if (cmd->color) m_ColorTypeDropdown = static_cast<int>(*cmd->color);
    return true;
}

// --- unsaved changes ----------------------------------------------------------------------------

void MapEditor::Guarded(std::function<void()> action) {
    if (!mDirty || !HasBoard()) {
        action();
        return;
    }
    // There is room for one waiting action: a second call before the answer replaces the first.
    // Storing it is what makes AskingUnsaved true.
    mPendingAction = std::move(action);
}

void MapEditor::AnswerUnsaved(Answer answer) {
    // Taken out and cleared before it runs, because the action may call Guarded again and store a
    // new one. A moved-from std::function isn't certain to be empty, hence the explicit null.
    // Cancel drops the action and leaves the unsaved mark.
    std::function<void()> action = std::move(mPendingAction);
    mPendingAction = nullptr;
    if (!action || answer == Answer::Cancel) return;
    // A save that failed keeps the changes and the question's cause on screen.
    if (answer == Answer::Save && !SaveNow()) return;
    if (answer == Answer::Discard) mDirty = false;
    action();
}

void MapEditor::RequestQuit() {
    Guarded([this] {
        if (onQuit) onQuit();
    });
}

// --- status -------------------------------------------------------------------------------------

std::string MapEditor::StatusJson() const {
    nlohmann::json j;
    const GameMap* map = Board();
    j["map"] = map ? map->mMapName : std::string();
    j["mapLine"] = m_CurMapName;
    j["balls"] = BallCount();
    j["selected"] = SelectedCount();
    j["colorLine"] = m_CurColorCount;
    j["dirty"] = mDirty;
    j["undo"] = mSnapshotList.size();
    j["redo"] = mRedoList.size();
    j["kind"] = m_BallTypeDropdown;
    j["color"] = m_ColorTypeDropdown;
    j["holding"] = HoldingBall();
    j["inputBox"] = EditorInput::IsVisible();
    j["asking"] = AskingUnsaved() ? "unsaved" : "";
    j["error"] = mLastError;
    return j.dump();
}

// --- scene life -----------------------------------------------------------------------------------

void MapEditor::OnSceneEnd() {
    GameMap* map = Board();
    // Dropped first, so a scene that ends without a board can't bring back one kept earlier.
    mKeptBoard.reset();
    if (map) {
        // Taken while mMap still leads to the board. The undo and redo lists, the level record and
        // the unsaved mark are left alone and apply again once the board is rebuilt.
        mKeptBoard = map->CreateSnapshot();
        mKeptMapName = map->mMapName;
        mKeptSettings.numberColorBall = map->numberColorBall;
        mKeptSettings.numberMaxBall = map->numberMaxBall;
        mKeptSettings.numberBallPunish = map->numberBallPunish;
        mKeptSettings.maxLayer = map->maxLayer;
        mKeptSettings.colorStarting = map->colorStarting;
        const SceneObject* centre = map->GetCenter();
        mKeptSettings.lowFriction = centre && BallPhysics::GetAngularDrag(*centre) == kLowFrictionDrag;
    }
    if (SceneObject* held = mHoldingNewBall.Get()) World::DestroyImmediate(*held);
    mHoldingNewBall = {};
    mMap = {};
    mMouseDown = false;
    mMouseTouchedBalls.clear();
    EditorInput::Hide();
}

void MapEditor::Close() {
    OnSceneEnd();
    Ball::sInEditorMode = false;
}

// Editor mode goes on before a board is built or restored. With nothing kept, an empty map line
// gets the no-level text; a kept board is rebuilt in the order object, settings, snapshot.
void MapEditor::OnSceneStart() {
    Ball::sInEditorMode = true;
    EditorInput::Hide();
    mMouseDown = false;
    mMouseTouchedBalls.clear();
    if (!mKeptBoard) {
        if (m_CurMapName.empty()) m_CurMapName = EditorTexts::kNoLevelOpen;
        UpdateColorCountLine();
        if (!HasBoard()) m_CurColorCount.clear();
        return;
    }
    GameMap* map = MakeEmptyBoard(mKeptMapName, mCurLevelID);
    mMap = map->Object().Ref();
    map->numberColorBall = mKeptSettings.numberColorBall;
    map->numberMaxBall = mKeptSettings.numberMaxBall;
    map->numberBallPunish = mKeptSettings.numberBallPunish;
    map->maxLayer = mKeptSettings.maxLayer;
    map->colorStarting = mKeptSettings.colorStarting;
    if (SceneObject* centre = map->GetCenter())
        BallPhysics::SetAngularDrag(*centre, mKeptSettings.lowFriction ? kLowFrictionDrag : kNormalDrag);
    map->RestoreFromSnapshot(*mKeptBoard, true);
    mKeptBoard.reset();
    UpdateColorCountLine();
}

}  // namespace rs
