#pragma once
// The board: balls on hexagonal rings around a large centre ball. Every ball is a child of the
// centre, so the cluster turns as one body; the board table maps ball ids ("layer_phase_index")
// to balls. Geometry, map loading, queries, turn changes and undo snapshots all live here.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "board/BallDic.h"
#include "board/BallEnums.h"
#include "board/BallSignificantData.h"
#include "board/MapSnapshot.h"
#include "platform/math/Vec.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace rs {

class Ball;
class SceneObject;
class IShooterQueue;

class GameMap : public Component {
public:
    static constexpr int kSearchLayers = 20;
    static constexpr int kMaxSnapshots = 20;
    static constexpr float kScreenScaleRatio = 0.85f;

    // --- geometry -------------------------------------------------------------------------
    static std::string BallID(int layer, int phase, int index);
    // Splits at "_" and parses the first three pieces; on failure logs an error and gives -1s.
    static void ParseBallID(std::string_view ballID, int& layer, int& phase, int& index);
    // The slot's position in the centre's local frame.
    static Vec3 GetBallLocalPosition(int layer, int phase, int index);
    // The id of the empty slot whose square holds the world point, or "".
    std::string GetBallIDByPosition(Vec3 position) const;
    Ball* GetBall(std::string_view ballID) const { return mBallDic.Find(ballID); }
    Ball* GetBall(int layer, int phase, int index) const { return mBallDic.Find(layer, phase, index); }
    // Neighbour ids in the fixed order; occupied ones only unless findSlot.
    std::vector<std::string> GetNeibourBalls(int layer, int phase, int index, bool findSlot) const;
    std::vector<std::string> GetNeibourBalls(std::string_view ballID, bool findSlot) const;
    // The neighbour addresses of a slot in the fixed order; returns how many (4 to 6).
    static int NeighbourSlots(int layer, int phase, int index, SlotAddress out[6]);
    SceneObject* GetCenter() const;
    static float BallDiameter() { return mBallDiameter; }

    // --- map files and building -------------------------------------------------------------
    void InitEmptyMap(const std::string& mapName, Vec3 pos, bool lowFriction);
    void DestroyMap();
    // False (logged, naming the map) when the map is missing or broken.
    bool LoadMap(const std::string& mapName);
    // Reads the map LoadMap would play (MapFiles::ReadForPlay), without building anything or
    // drawing random numbers: empty when it can be played, else the problem in words.
    static std::string CheckMap(const std::string& mapName);
    // Reads map text as LoadMap would, without building anything, logging nothing: empty when it
    // reads, else the reader's first problem in its words. With withLevelRecord false the level
    // record's part is left out (the importer writes maps before their levels are in the table).
    static std::string CheckMapText(const std::string& mapName, const std::string& text, bool withLevelRecord = true);
    // Writes the board as a map file to the designer's map folder (MapFiles); false (logged,
    // and the reason in `error`) on failure.
    bool SaveMap();
    bool SaveMap(std::string& error);
    Ball* CreateANewBall(EBallType ballType, EColorType colorType, int layer, int phase, int index);
    void CreateANewLayerBalls(EBallType ballType, EColorType colorType);
    // The map text of the board as it stands, in the form the importer writes.
    std::string ToMapText() const;

    // --- queries and turn changes ------------------------------------------------------------
    int GetBallCount() const { return static_cast<int>(mBallDic.Count()); }
    int GetComboableBallCount() const;
    int GetTypedBallCount(EBallType type, EColorType color) const;
    bool HasCollisionAlert() const;
    std::vector<EColorType> GetBallsColorList() const;
    int GetBallsColorCount() const { return static_cast<int>(GetBallsColorList().size()); }
    void DeleteBall(Ball& ball, bool useAnim);
    void DeleteBall(int layer, int phase, int index, bool useAnim);
    void DeleteBall(std::string_view ballID, bool useAnim);
    void DeleteAllBalls(bool useAnim);
    std::vector<Ball*> GetLinkedBalls() const;
    std::vector<Ball*> GetUnlinkedBalls() const;
    std::vector<Ball*> FindSpinLosingBalls() const;
    void OnNewTurn();

    // --- snapshots ---------------------------------------------------------------------------
    MapSnapshot CreateSnapshot() const;
    void SaveSnapshot();
    void RestoreLastSnapShot();
    void RestoreFromSnapshot(const MapSnapshot& snapshot, bool usingAngle);

    // --- state ---------------------------------------------------------------------------------
    static inline float mBallDiameter = 10.0f;
    float mMinCenterWallDistance = 10000.0f;
    BallDic mBallDic;
    ObjRef mCenter;
    std::string mMapName;
    // True once the last LoadMap read its whole file; a level on a map that is not whole
    // never settles a result.
    bool mLoadedWhole = false;
    bool mIsInEditorMode = false;
    std::vector<EColorType> mRandColorList;
    std::int32_t numberColorBall = 0;
    std::int32_t numberMaxBall = 0;
    std::int32_t numberBallPunish = 0;
    std::vector<EColorType> colorStarting;
    std::int32_t maxLayer = 0;
    std::vector<MapSnapshot> mSnapshotList;
    // The shooter whose queue snapshots keep; none in the editor.
    IShooterQueue* mShooter = nullptr;

    void OnCreate() override;
    void Start() override;

    static void ResetStatics();

private:
    void MeasureBallDiameter();
    void MeasureWallDistance();
    EColorType RandomLevelColor() const;
    EColorType NewColorFor(EColorType current) const;
    void ReturnBallToPool(Ball& ball);
    void DropBall(Ball& ball);
    Routine SplitAnimation(ObjRef splitting, ObjRef grown);
    // Marks every ball joined to the centre (appending them to linked if given); the mark.
    std::uint32_t MarkLinkedBalls(std::vector<Ball*>* linked) const;
    bool IsMarked(const SlotAddress& a, const Ball* ball, std::uint32_t mark) const;
    mutable std::vector<std::uint32_t> mSearchMarks;
    // Fails (logged, naming the map) at the first bad value; true when the board was built.
    bool LoadMapText(const std::string& text);
    // LoadMapText only reads and checks (CheckMap), with or without the level record's part.
    bool mCheckOnly = false;
    bool mCheckLevelRecord = true;
};

}  // namespace rs
