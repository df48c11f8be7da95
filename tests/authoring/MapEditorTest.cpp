// The map editor headless: the command box, the name checks, undo and redo, the drag selection,
// the held ball, the colour line, saving and the unsaved-changes question.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "authoring/editor/EditorScene.h"
#include "authoring/editor/EditorTexts.h"
#include "authoring/editor/MapEditor.h"
#include "authoring/editor/WinCheck.h"
#include "board/BoardTestSupport.h"
#include "board/MapFiles.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

namespace rs::test {
namespace {

using T = EBallType;
using C = EColorType;
namespace fs = std::filesystem;

// Gives each test a fresh world, a data folder of its own and an editor with no map open. Most
// tests then make level 3 through CreateWithRing and call the button handlers directly, reading
// the editor's fields to see what changed.
class MapEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshWorld();
        StaticDataMgr::ResetForTests();
        Paths::SetAssetDir(MakeAssets(100));
        // The folder carries the test's name and is emptied first, so a map saved by another test
        // or left behind by a broken run cannot turn up as a designer's copy.
        dataDir = FixtureRoot() / ("editor-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dataDir);
        Paths::SetDataDir(dataDir);
        // Each record is a level and the colours it allows. Level 3 allows 4 and starts without a
        // map, 7 has a record but no map file, and 12 gets both. A number outside these three,
        // such as 99, has no record.
        SetLevelRecords({{3, 4}, {7, 3}, {12, 5}});
        // Level 12 ships a map.
        const fs::path shipped = Paths::AssetDir() / "RingMaps" / "12.txt";
        fs::create_directories(shipped.parent_path());
        std::ofstream(shipped) << R"({"Center":{"Position":[0,0,0]},"PunishmentUpperLimit":5,"NumPunishmentBubbles":3,)"
                                  R"("NumColors":3,"NumberBallRandom":0,"BallList":[{"BallType":0,"ColorType":2,"Layer":0,"Phase":0,"Index":0}]})";
        // The fixture owns the editor, not the scene, so the editor lives on when a test opens
        // another scene.
        editor = std::make_unique<MapEditor>();
        RegisterEditorScene();
        World::OpenSceneNow(kEditorScene);
    }
    void TearDown() override {
        // The editor goes first, while the objects it works on still stand in the world.
        editor.reset();
        FreshWorld();
        fs::remove_all(dataDir);
    }
    // For use once a map is open: a new editor has no board, and the pointer is not checked here.
    GameMap& Board() { return *editor->Board(); }
    // A created map of level 3 with one ring of red balls.
    void CreateWithRing() {
        // A failed ASSERT leaves only this helper, not the test that called it. Creating the map
        // adds no undo step and the ring adds one, which the history sizes expected in the tests
        // build on.
        ASSERT_TRUE(editor->CreateMap("3"));
        editor->m_ColorTypeDropdown = static_cast<int>(C::Red);
        editor->OnCreateBallLayerBtn();
    }
    // One frame of the editor with the mouse at a world point.
    void Frame(Vec3 world, bool down, bool up) {
        // The press wins if both flags are set. BeginFrame comes after Update, so a press or
        // release is new for one Update only; called before it, the editor would miss the event.
        const Vec2 screen = Camera::Main()->WorldToScreen(world);
        if (down) Input::PointerDown(0, screen);
        else if (up) Input::PointerUp(0, screen);
        else Input::PointerMove(0, screen);
        editor->Update();
        Input::BeginFrame();
    }
    // The ball has to exist, since the pointer from GetBall is used unchecked.
    Vec3 BallPos(const char* id) { return Board().GetBall(id)->Object().Position(); }

    fs::path dataDir;
    std::unique_ptr<MapEditor> editor;
};

TEST_F(MapEditorTest, SceneStartsWithNoLevelOpenAndEditorMode) {
    EXPECT_EQ(editor->m_CurMapName, "未打开关卡");
    EXPECT_EQ(editor->m_CurColorCount, "");
    EXPECT_FALSE(editor->HasBoard());
    EXPECT_TRUE(Ball::sInEditorMode);
    EXPECT_FALSE(EditorInput::IsVisible());
    // The flag is static and would outlast the editor, so Close has to lower it before balls are
    // used outside the editor again.
    editor->Close();
    EXPECT_FALSE(Ball::sInEditorMode);
}

TEST_F(MapEditorTest, CommandBoxWordsAndPrefixes) {
    struct Case {
        const char* text;
        bool ok;
        T kind;
        C color;  // what the colour list shows after the command (it starts at Green)
    };
    // Case does not matter, and a short form is enough: "bl" finds Blue, "br" Brown, "icy" Ice. A
    // colour word also sets the kind to Color. Stone, bomb and ice leave the colour list alone,
    // while the icy bomb, changing and splitting balls set it to Rand. A word that is not known
    // changes neither list.
    const Case cases[] = {
        {"Red", true, T::Color, C::Red},        {"bomb", true, T::Bomb, C::Green},
        {"icybomb", true, T::IcyBomb, C::Rand}, {"icy", true, T::Ice, C::Green},
        {"ib", true, T::IcyBomb, C::Rand},      {"bl", true, T::Color, C::Blue},
        {"br", true, T::Color, C::Brown},       {"db", true, T::Color, C::DeepBlue},
        {"deep", true, T::Color, C::DeepBlue},  {"STONE", true, T::Stone, C::Green},
        {"change", true, T::Changing, C::Rand}, {"sp", true, T::Spliting, C::Rand},
        {"rand", true, T::Color, C::Rand},      {"white", true, T::Color, C::White},
        {"xyz", false, T::Ice, C::Green},       {"", false, T::Ice, C::Green},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Both lists are put back before each word, to values that make a change visible: a colour
        // word has to move the kind away from Ice, and Green shows whether the colour was touched.
        editor->m_BallTypeDropdown = static_cast<int>(T::Ice);
        editor->m_ColorTypeDropdown = static_cast<int>(C::Green);
        LogCapture log;
        EXPECT_EQ(editor->ApplyCommand(c.text), c.ok);
        EXPECT_EQ(editor->m_BallTypeDropdown, static_cast<int>(c.kind));
        EXPECT_EQ(editor->m_ColorTypeDropdown, static_cast<int>(c.color));
        EXPECT_EQ(log.Contains("Undefined command", LogLevel::Error), !c.ok);
    }
}

TEST_F(MapEditorTest, TheCommandBoxAsksWithItsPrompt) {
    editor->InputCmd();
    ASSERT_TRUE(EditorInput::IsVisible());
    EXPECT_EQ(editor->mInput.m_Tip,
              "输入快捷命令：\n stone|bomb|ice \n rand|red|green|yellow|purple|blue|deepblue|brown|orange|pink|white|change|split|ib");
    editor->mInput.m_InputField = "Red";
    // BeginFrame between press and release leaves only the release new for the Update that
    // follows, and that is enough for the box to take the text and close.
    Input::KeyDown("Return");
    Input::BeginFrame();
    Input::KeyUp("Return");
    editor->Update();
    EXPECT_FALSE(EditorInput::IsVisible());
    EXPECT_EQ(editor->m_ColorTypeDropdown, static_cast<int>(C::Red));
}

TEST_F(MapEditorTest, NameErrorsChangeNothing) {
    CreateWithRing();
    // The recolouring gives the failures something to lose: a second undo step, a changed board
    // and an unsaved mark. The values taken below are compared again after each refused name.
    editor->OnSelectAllBtn();
    editor->m_ColorTypeDropdown = static_cast<int>(C::Blue);
    editor->OnChangeColorBtn();
    const std::string text = Board().ToMapText();
    const std::string colorLine = editor->m_CurColorCount;
    const LevelData* record = editor->mCurLevelData;
    struct Case {
        const char* name;
        bool create;
        const char* error;
    };
    // 70000 gets the same message as "abc", although it is all digits. 12 is refused for creating
    // because its map already exists, and 7 for opening because it has a record but no file.
    const Case cases[] = {
        {"", true, "Name can't be null"},
        {"abc", true, "Map name must be equal with map id. Number only"},
        {"70000", false, "Map name must be equal with map id. Number only"},
        {"99", true, "No map id of 99 in Level.Xml. Add to Level.Xml first"},
        {"12", true, "Name already exists"},
        {"7", false, "File Not exist:Resources/Map/7.bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_FALSE(c.create ? editor->CreateMap(c.name) : editor->OpenMap(c.name));
        EXPECT_TRUE(log.Contains(c.error, LogLevel::Error));
        EXPECT_EQ(editor->mLastError, c.error);
        EXPECT_EQ(Board().ToMapText(), text);
        EXPECT_EQ(editor->mCurLevelID, 3);
        EXPECT_EQ(editor->mCurLevelData, record);
        EXPECT_EQ(editor->m_CurColorCount, colorLine);
        EXPECT_EQ(editor->m_CurMapName, "当前地图:3");
        EXPECT_EQ(editor->mSnapshotList.size(), 2u);
        EXPECT_TRUE(editor->mDirty);
    }
    // Saving after the failures writes level 3's map, never 12's.
    ASSERT_TRUE(editor->SaveNow());
    EXPECT_TRUE(fs::exists(MapFiles::DesignerDir() / "3.bytes"));
    EXPECT_FALSE(fs::exists(MapFiles::DesignerDir() / "12.bytes"));
}

TEST_F(MapEditorTest, TwentyOneChangesAndTwentyOneUndos) {
    CreateWithRing();
    editor->OnSelectAllBtn();
    std::vector<std::string> states{Board().ToMapText()};
    // The kind alternates with each step, so two neighbouring states differ in more than the
    // colour, and every undo can be told from the one before.
    for (int i = 0; i < 21; ++i) {
        editor->m_ColorTypeDropdown = 1 + i % 10;
        editor->m_BallTypeDropdown = i % 2 == 0 ? 0 : 1;
        editor->OnChangeColorBtn();
        states.push_back(Board().ToMapText());
    }
    // states[k] is the board after k changes (of the ring's board).
    EXPECT_EQ(editor->mSnapshotList.size(), 20u);
    for (int i = 0; i < 20; ++i) {
        editor->Undo();
        // The board stands at states[21], so the first undo gives states[20] and the twentieth
        // states[1]. The plain ring in states[0] can no longer be reached.
        EXPECT_EQ(Board().ToMapText(), states[20 - i]) << "undo " << i + 1;
    }
    EXPECT_FALSE(editor->CanUndo());
    editor->Undo();  // the 21st does nothing
    EXPECT_EQ(Board().ToMapText(), states[1]);
    // An undo with nothing left must not add to the redo list either, so it holds the 20 real
    // ones.
    EXPECT_EQ(editor->mRedoList.size(), 20u);
}

TEST_F(MapEditorTest, RedoAfterUndoAndANewChangeClearsIt) {
    CreateWithRing();
    editor->OnSelectAllBtn();
    std::vector<std::string> states{Board().ToMapText()};
    for (int c : {2, 4, 6}) {
        editor->m_ColorTypeDropdown = c;
        editor->OnChangeColorBtn();
        states.push_back(Board().ToMapText());
    }
    // Three changes and two undos leave the board at states[1] with two steps to redo, which come
    // back oldest first: states[2], then states[3].
    editor->Undo();
    editor->Undo();
    EXPECT_EQ(Board().ToMapText(), states[1]);
    editor->Redo();
    EXPECT_EQ(Board().ToMapText(), states[2]);
    EXPECT_TRUE(editor->CanRedo());
    editor->Redo();
    EXPECT_EQ(Board().ToMapText(), states[3]);
    EXPECT_FALSE(editor->CanRedo());
    editor->Redo();  // nothing left
    EXPECT_EQ(Board().ToMapText(), states[3]);
    // This undo puts one step back on the redo list, so there is something for the new change to
    // clear. All balls are still selected, so the delete empties the board.
    editor->Undo();
    editor->OnDeleteBalls();  // a new change
    EXPECT_FALSE(editor->CanRedo());
    EXPECT_EQ(Board().GetBallCount(), 0);
}

TEST_F(MapEditorTest, DragSelectsEachBallOnceAndShiftDeselects) {
    CreateWithRing();
    const Vec3 a = BallPos("0_0_0"), b = BallPos("0_0_1");
    // One drag over a, b and back over a: both selected, each switched once.
    Frame(a, true, false);
    Frame(b, false, false);
    Frame(a, false, false);
    Frame(a, false, true);
    EXPECT_TRUE(Board().GetBall("0_0_0")->mSelected);
    EXPECT_TRUE(Board().GetBall("0_0_1")->mSelected);
    // The balls met during the drag are remembered, and this keeps the way back over the first
    // ball from switching it again. The list is still there after the release.
    EXPECT_EQ(editor->mMouseTouchedBalls.size(), 2u);
    EXPECT_EQ(editor->SelectedCount(), 2);
    // A second drag over a with Shift held deselects it; b stays selected.
    Input::KeyDown("Left Shift");
    // This ball was already touched in the first drag, so the new press must start the list
    // afresh, or the ball would be passed over and stay selected.
    Frame(a, true, false);
    Frame(a, false, false);
    Frame(a, false, true);
    EXPECT_FALSE(Board().GetBall("0_0_0")->mSelected);
    EXPECT_TRUE(Board().GetBall("0_0_1")->mSelected);
}

TEST_F(MapEditorTest, HeldBallPlacesIntoAnEmptySlotWithAnUndoStep) {
    CreateWithRing();
    editor->m_BallTypeDropdown = static_cast<int>(T::Stone);
    editor->OnCreateOneBtn();
    ASSERT_TRUE(editor->HoldingBall());
    SceneObject* held = World::Find("HoldingBall");
    ASSERT_NE(held, nullptr);
    EXPECT_FLOAT_EQ(held->Position().z, -0.1f);
    editor->OnCreateOneBtn();  // one at a time
    // Counted with the ball already in hand, so the one step expected after the click belongs to
    // the placing itself.
    const std::size_t undo = editor->mSnapshotList.size();
    const int balls = Board().GetBallCount();
    // Layer 1 is empty: a click on one of its slots places the stone there.
    const Vec3 slot = Board().GetCenter()->TransformPoint(GameMap::GetBallLocalPosition(1, 0, 0));
    // A move without a press comes first: the held ball follows the mouse to the slot and is not
    // placed until the button goes down.
    Frame(slot, false, false);
    EXPECT_NEAR(World::Find("HoldingBall")->Position().x, slot.x, 1e-3);
    Frame(slot, true, false);
    EXPECT_FALSE(editor->HoldingBall());
    EXPECT_EQ(Board().GetBallCount(), balls + 1);
    ASSERT_NE(Board().GetBall("1_0_0"), nullptr);
    EXPECT_EQ(Board().GetBall("1_0_0")->mBallType, T::Stone);
    EXPECT_EQ(editor->mSnapshotList.size(), undo + 1);
    // A click on an occupied slot drops the ball, places nothing, still marks the map changed.
    ASSERT_TRUE(editor->SaveNow());
    editor->OnCreateOneBtn();
    Frame(BallPos("0_0_0"), true, false);
    EXPECT_FALSE(editor->HoldingBall());
    EXPECT_EQ(Board().GetBallCount(), balls + 1);
    EXPECT_TRUE(editor->mDirty);
    // The right button cancels.
    editor->OnCreateOneBtn();
    // Press and release each get their own Update, so the check also covers that letting go places
    // nothing.
    Input::MouseButtonDown(1);
    editor->Update();
    Input::BeginFrame();
    Input::MouseButtonUp(1);
    editor->Update();
    EXPECT_FALSE(editor->HoldingBall());
    EXPECT_EQ(Board().GetBallCount(), balls + 1);
}

TEST_F(MapEditorTest, ColourLineMarksTooManyColoursInRed) {
    // Red starts only above the allowed number: 5 of 4 is marked, while 4 of 4 is not.
    EXPECT_EQ(EditorTexts::ColorCountLine(5, 4), "当前颜色数量:<color=red> 5</color>  数据表填写颜色数量：4");
    EXPECT_EQ(EditorTexts::ColorCountLine(4, 4), "当前颜色数量: 4  数据表填写颜色数量：4");
    // A board of level 3 (4 colours allowed) with 5 colours.
    ASSERT_TRUE(editor->CreateMap("3"));
    editor->OnCreateBallLayerBtn();
    int colour = 1;
    // The first five balls get the colours 1 to 5 and are selected; from the sixth on they stay as
    // created and unselected. This makes five colours against the four allowed, and the delete
    // below takes exactly those five balls.
    Board().mBallDic.ForEach([&](const std::string&, Ball* b) {
        b->mSelected = colour <= 5;
        if (colour <= 5) b->SetBallType(T::Color, static_cast<C>(colour));
        ++colour;
    });
    editor->UpdateColorCountLine();
    EXPECT_EQ(editor->m_CurColorCount, "当前颜色数量:<color=red> 5</color>  数据表填写颜色数量：4");
    editor->OnDeleteBalls();  // the five go, the sixth is Rand: no colour
    EXPECT_EQ(editor->m_CurColorCount, "当前颜色数量: 0  数据表填写颜色数量：4");
}

TEST_F(MapEditorTest, SavedMapReopensAsTheSameBoard) {
    CreateWithRing();
    editor->OnSelectAllBtn();
    editor->m_ColorTypeDropdown = static_cast<int>(C::Yellow);
    editor->OnChangeColorBtn();
    // A ring of stones and an ice ball: kinds whose colour the map file does not keep (they
    // draw theirs in play), so the editor shows them with colour 0.
    editor->m_BallTypeDropdown = static_cast<int>(T::Stone);
    editor->m_ColorTypeDropdown = static_cast<int>(C::Rand);
    editor->OnCreateBallLayerBtn();
    // Clearing the selection first limits the change to ice to the one ball marked on the next
    // line.
    editor->OnSelectNoneBtn();
    Board().GetBall("1_0_0")->mSelected = true;
    editor->m_BallTypeDropdown = static_cast<int>(T::Ice);
    editor->m_ColorTypeDropdown = static_cast<int>(C::Rand);
    editor->OnChangeColorBtn();
    const std::string text = Board().ToMapText();
    ASSERT_TRUE(editor->SaveNow());
    EXPECT_FALSE(editor->mDirty);
    // Opening another map in between replaces the board, so the text compared below has really
    // been read back from the saved file of level 3.
    ASSERT_TRUE(editor->OpenMap("12"));  // the shipped map of 12
    EXPECT_EQ(Board().GetBallCount(), 1);
    EXPECT_EQ(editor->m_CurMapName, "当前地图:12");
    ASSERT_TRUE(editor->OpenMap("3"));
    EXPECT_EQ(Board().ToMapText(), text);
    EXPECT_EQ(Board().GetBall("1_0_0")->mColorType, C::Rand);
    EXPECT_FALSE(editor->mDirty);
    // Opening a map starts a new history, so an undo cannot bring back the board of the map that
    // was open before.
    EXPECT_EQ(editor->mSnapshotList.size(), 0u);
}

TEST_F(MapEditorTest, FailedSaveKeepsTheUnsavedMark) {
    CreateWithRing();
    // The designer's folder cannot be made: a file stands in its place.
    fs::create_directories(dataDir);
    std::ofstream(dataDir / "blocked") << "x";
    MapFiles::SetDesignerDir(dataDir / "blocked");
    EXPECT_FALSE(editor->SaveNow());
    EXPECT_TRUE(editor->mDirty);
    EXPECT_NE(editor->mLastError.find("not saved"), std::string::npos);
    // The designer's folder is a setting outside the fixture; left as it is, it would make saves
    // in later tests fail as well.
    MapFiles::Reset();
}

TEST_F(MapEditorTest, UnsavedChangesAskBeforeOpening) {
    CreateWithRing();
    editor->OnLoadMapBtn();
    // The question comes before the name box, and Cancel drops the request altogether: no box
    // opens and the changes are still marked unsaved.
    EXPECT_TRUE(editor->AskingUnsaved());
    EXPECT_FALSE(EditorInput::IsVisible());
    editor->AnswerUnsaved(MapEditor::Answer::Cancel);
    EXPECT_FALSE(editor->AskingUnsaved());
    EXPECT_FALSE(EditorInput::IsVisible());
    EXPECT_TRUE(editor->mDirty);

    bool quit = false;
    editor->onQuit = [&] { quit = true; };
    // Quitting waits for the answer. Save writes the map first and then goes on with the request,
    // so the callback runs only after this answer.
    editor->RequestQuit();
    EXPECT_FALSE(quit);
    editor->AnswerUnsaved(MapEditor::Answer::Save);
    EXPECT_TRUE(quit);
    EXPECT_FALSE(editor->mDirty);
    EXPECT_TRUE(MapFiles::HasDesignerCopy("3"));

    // The save cleared the mark, so another change is made before loading is asked for again.
    // Discard goes on to the name box without saving.
    editor->OnChangeColorBtn();
    editor->OnLoadMapBtn();
    editor->AnswerUnsaved(MapEditor::Answer::Discard);
    EXPECT_TRUE(EditorInput::IsVisible());
    EXPECT_EQ(editor->mInput.m_Tip, "输入关卡名称：");
}

TEST_F(MapEditorTest, LeavingTheSceneKeepsBoardAndHistory) {
    CreateWithRing();
    editor->OnSelectAllBtn();
    editor->OnChangeColorBtn();
    const std::string text = Board().ToMapText();
    // The test ends the scene for the editor by hand before it switches. Board and history have to
    // survive this and come back with the editor scene.
    editor->OnSceneEnd();
    World::RegisterScene("Elsewhere", [] {});
    World::OpenSceneNow("Elsewhere");
    World::OpenSceneNow(kEditorScene);
    ASSERT_TRUE(editor->HasBoard());
    EXPECT_EQ(Board().ToMapText(), text);
    EXPECT_EQ(editor->mSnapshotList.size(), 2u);
    // One undo takes back the colours, the next the ring, so an empty board shows that the kept
    // steps still work on the restored board and are not just counted.
    editor->Undo();
    editor->Undo();
    EXPECT_EQ(Board().GetBallCount(), 0);
}

TEST(WinCheckOutcome, ReadsTheLastLineOfTheSim) {
    bool won = false;
    int shots = 0, stars = 0;
    // The line with the first shot has no result and must not be taken for the outcome; the values
    // come from the line after it, despite the line break at the end.
    EXPECT_TRUE(WinCheck::ReadOutcome("{\"shot\":1}\n{\"level\":3,\"result\":\"Win\",\"reason\":\"\",\"stars\":2,\"score\":9,"
                                      "\"shots\":14,\"frames\":900}\n",
                                      won, shots, stars));
    EXPECT_TRUE(won);
    EXPECT_EQ(shots, 14);
    EXPECT_EQ(stars, 2);
    // Output that is not JSON, such as an error message from the sim, gives false instead of
    // throwing.
    EXPECT_FALSE(WinCheck::ReadOutcome("reefspin sim: unknown level\n", won, shots, stars));
}

}  // namespace
}  // namespace rs::test
