// Map files and map building: set-up of an empty board, loading, saving, placing balls.
#include <algorithm>
#include <any>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "board/Ball.h"
#include "board/BallPhysics.h"
#include "board/BoardServices.h"
#include "board/BoardTemplates.h"
#include "board/GameMap.h"
#include "board/GameUtils.h"
#include "board/H.h"
#include "board/LevelRecords.h"
#include "board/MapFiles.h"
#include "board/MapText.h"
#include "board/MapReader.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Random.h"
#include "platform/file/AtomicFile.h"
#include "platform/pool/Pool.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "events/EventMgr.h"

namespace rs {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// ToMapText compares the centre's drag with this same constant to recover the map's LowFriction
// flag, so both places must keep using it.
constexpr float kLowFrictionDrag = 0.5f;
constexpr float kNormalDrag = 1.5f;
// More placeholder balls than a board can hold is a broken file, not a level.
constexpr int kMaxRandomBalls = 10000;

// The lambda takes unsigned char because tolower is undefined for negative char values.
std::string ToLower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Set while the loader places its list: it registered the templates once for all of them.
bool sTemplatesRegistered = false;

}  // namespace

void GameMap::OnCreate() {
    // The mode decides where LoadMap reads from and whether CreateANewBall replaces a random
    // colour with a real one.
    mIsInEditorMode = World::CurrentScene().find("Editor") != std::string::npos;
    Object().SetPosition({0, 0, 0});
    Object().SetLocalEuler({0, 0, 0});
    Object().SetLocalScale(1.0f);
}

void GameMap::Start() {
    Object().SetPosition({0, 0, 0});
    Object().SetLocalEuler({0, 0, 0});
    Object().SetLocalScale(1.0f);
}

// The slot table in GameMap.cpp remembers the diameter it was built for, so it follows this change
// at its next use.
void GameMap::ResetStatics() { mBallDiameter = 10.0f; }

void GameMap::MeasureBallDiameter() {
    auto image = H::GetResourceSprite("Rand", "Balls");
    if (!image) {
        // Without the picture there is nothing to measure; the last diameter keeps the board usable.
        Log::Error("GameMap:can't measure the ball diameter, it stays " + std::to_string(mBallDiameter));
        return;
    }
    // The picture's width at scale 1, as a sprite drawn from it measures: no object is needed to
    // ask, and every board set-up asks.
    const float width = static_cast<float>(image->width) / kPixelsPerUnit;
    // A zero width would put every slot on the centre, so the last diameter stays in that case.
    if (width > 0) mBallDiameter = width;
}

// Lowers mMinCenterWallDistance to the nearest of three points: top, left and right. The first
// wall tagged "Wall" with "top" in its name, in any letter case, stands in for the screen's top
// point. CreateANewBall uses the result to decide which balls get a collision alert.
void GameMap::MeasureWallDistance() {
    SceneObject* centre = mCenter.Get();
    if (!centre) return;
    const Vec3 c = centre->Position();
    const ScreenEdgePoints edges = BoardServices::ScreenEdges(c);
    Vec3 top = edges.top;
    for (SceneObject* wall : World::FindAllWithTag("Wall")) {
        if (ToLower(wall->Name()).find("top") != std::string::npos) {
            top = wall->Position();
            break;
        }
    }
    for (Vec3 p : {top, edges.left, edges.right}) {
        const float d = Vec2::Distance(c.xy(), p.xy());
        mMinCenterWallDistance = std::min(mMinCenterWallDistance, d);
    }
}

// Leaves a board with a centre and no balls. The diameter is measured before any ball is placed
// because slot positions and ball radii derive from it, and the templates are registered before
// the pool is asked for one. If the centre template is missing, mCenter stays empty and
// CreateANewBall refuses each ball.
void GameMap::InitEmptyMap(const std::string& mapName, Vec3 pos, bool lowFriction) {
    if (mCenter.Get()) DestroyMap();
    MeasureBallDiameter();
    mMapName = mapName;
    RegisterBoardTemplates();
    SceneObject* centre = Pool::Take("BallPrefabs/Center", &Object());
    if (!centre) {
        Log::Error("GameMap:no template BallPrefabs/Center");
        return;
    }
    centre->SetName("BallCenter");
    centre->SetLocalEuler({0, 0, 0});
    centre->SetPosition(pos);
    centre->SetLocalScale(kCenterTemplateScale * kScreenScaleRatio);
    BallPhysics::SetAngularDrag(*centre, lowFriction ? kLowFrictionDrag : kNormalDrag);
    // Must be set before MeasureWallDistance, which returns at once without a centre.
    mCenter = centre->Ref();
    MeasureWallDistance();
}

void GameMap::ReturnBallToPool(Ball& ball) {
    SceneObject& obj = ball.Object();
    obj.SetParent(nullptr);
    Pool::Return(obj);
}

// Empties the board and gives its objects back to the pool; with no centre it only clears the
// table, so it can be called twice. The balls are first gathered in a separate list, since
// detaching them changes the child list being walked.
void GameMap::DestroyMap() {
    if (SceneObject* centre = mCenter.Get()) {
        centre->SetParent(nullptr);
        std::vector<SceneObject*> balls;
        balls.reserve(centre->Children().size());
        for (SceneObject* child : centre->Children())
            if (child->Get<Ball>()) balls.push_back(child);
        if (centre->ActiveInHierarchy()) {
            // Detached last-first, which is cheap for the centre's child list, then pooled in
            // board order so the pool hands the objects out again in the same order. Under a
            // shown centre, detaching wakes no hooks, so splitting the two steps changes nothing.
            for (auto it = balls.rbegin(); it != balls.rend(); ++it) (*it)->SetParent(nullptr);
            for (SceneObject* obj : balls) Pool::Return(*obj);
        } else {
            // Under a hidden centre the split above does not apply, so each ball is detached and
            // pooled before the next one is touched.
            for (SceneObject* obj : balls) ReturnBallToPool(*obj->Get<Ball>());
        }
        Pool::Return(*centre);
    }
    // The table points at balls that have just gone back to the pool, so its entries must not
    // outlive them.
    mBallDic.Clear();
    mCenter = {};
}

// With no level colours the placeholder Rand itself comes back, so callers that need a real colour
// must check the list first, as LoadMapText does.
EColorType GameMap::RandomLevelColor() const {
    if (mRandColorList.empty()) return EColorType::Rand;
    return mRandColorList[static_cast<std::size_t>(Random::Range(0, static_cast<int>(mRandColorList.size())))];
}

// Gives null, and adds nothing to the table, when the slot is taken, there is no centre or the
// template is missing. The ball is initialised before it enters the table, and enters the table
// before the collision event fires, so a listener can already find it by its id.
Ball* GameMap::CreateANewBall(EBallType ballType, EColorType colorType, int layer, int phase, int index) {
    const std::string id = BallID(layer, phase, index);
    if (mBallDic.Find(layer, phase, index)) {
        Log::Warning("Ball already exists:" + id);
        return nullptr;
    }
    SceneObject* centre = mCenter.Get();
    if (!centre) {
        Log::Error("GameMap:no centre to place ball " + id + " on");
        return nullptr;
    }
    // The editor keeps Rand as it is, so a designer's placeholder is not turned into a fixed
    // colour.
    if (colorType == EColorType::Rand && !mIsInEditorMode) {
        if (mRandColorList.empty()) Log::Warning("GameMap:no level colour to draw for ball " + id);
        colorType = RandomLevelColor();
    }
    if (!sTemplatesRegistered) RegisterBoardTemplates();
    SceneObject* obj = Pool::Take("BallPrefabs/Ball", centre);
    Ball* ball = obj ? obj->Get<Ball>() : nullptr;
    if (!ball) {
        Log::Error("GameMap:no template BallPrefabs/Ball");
        if (obj) obj->Destroy();
        return nullptr;
    }
    obj->SetName("Ball_" + id);
    obj->SetLocalScale(1.0f);
    obj->SetLocalEuler({0, 0, 0});
    obj->SetLocalPosition(GetBallLocalPosition(layer, phase, index));
    BallPhysics::MakeClusterPart(*obj, mBallDiameter * 0.5f);
    ball->mIsFlyBall = false;
    ball->mSelected = false;
    ball->Init(ballType, colorType, layer, phase, index);
    mBallDic.Add(id, {layer, phase, index}, ball);

    // The alert is raised when the ball's outer edge, measured from the centre in world units,
    // reaches the nearest wall point. With diameter 10, scale 0.5 and a distance of 30, the edge
    // is at 30 + 2.5 = 32.5, so a wall distance of 32.5 or less raises it.
    const float d = Vec3::Distance(obj->Position(), centre->Position());
    const float s = centre->LocalScale().x;
    if (mMinCenterWallDistance <= d + mBallDiameter * s * 0.5f) {
        ball->ShowCollisionAlert(true);
        EventMgr::FireEvent("BallWillCollide", std::any(ball));
    } else {
        ball->ShowCollisionAlert(false);
    }
    return ball;
}

// Adds one layer around the cluster, following its outline. Each of the six corner lines first
// gets a ball in its innermost free slot; then the side slots are filled where both slots below
// hold balls from before this call. With only layer 0 full, layer 1 is completed, but (2, p, 1)
// stays empty because (1, p, 0) is new.
void GameMap::CreateANewLayerBalls(EBallType ballType, EColorType colorType) {
    std::unordered_set<std::string> placed;
    auto place = [&](int l, int p, int i) {
        if (CreateANewBall(ballType, colorType, l, p, i)) placed.insert(BallID(l, p, i));
    };
    for (int p = 0; p < 6; ++p) {
        int l = 0;
        while (mBallDic.Find(l, p, 0)) ++l;
        place(l, p, 0);
    }
    // Balls placed by this call do not count as support; otherwise each new layer would carry the
    // next and the fill would run on outwards.
    auto heldByOlder = [&](int l, int p, int i) {
        return mBallDic.Find(l, p, i) && !placed.contains(BallID(l, p, i));
    };
    for (int l = 0; l < kSearchLayers; ++l)
        for (int p = 0; p < 6; ++p)
            for (int i = 1; i <= l + 1; ++i) {
                if (mBallDic.Find(l, p, i)) continue;
                // Layer 0 rests on the centre ball itself, so a free side slot there needs no
                // support.
                if (l == 0) {
                    place(l, p, i);
                    continue;
                }
                const bool first = heldByOlder(l - 1, p, i - 1);
                // The last slot of a side rests on the next phase's corner: (1, 5, 2) needs (0, 5,
                // 1) and (0, 0, 0).
                const bool second = (i == l + 1) ? heldByOlder(l - 1, p == 5 ? 0 : p + 1, 0) : heldByOlder(l - 1, p, i);
                if (first && second) place(l, p, i);
            }
}

// The old board goes first, so a failed load never leaves the previous map's balls in place.
// mLoadedWhole stays false until LoadMapText has succeeded to the end.
bool GameMap::LoadMap(const std::string& mapName) {
    DestroyMap();
    mMapName = mapName;
    mLoadedWhole = false;
    maxLayer = 0;
    std::string text;
    if (mIsInEditorMode) {
        // The designer's copy when there is one, else the shipped map.
        auto found = MapFiles::ReadForEditor(mapName);
        if (!found) {
            Log::Error("File Not exist:Resources/Map/" + mapName);
            return false;
        }
        text = std::move(*found);
    } else if (auto resource = MapFiles::ReadForPlay(mapName)) {
        text = std::move(*resource);
    }
    // An empty file is treated like a missing one; in play mode this is also where a missing map
    // ends up.
    if (text.empty()) {
        Log::Error("Map file not found:" + (fs::path("Map") / mapName).string());
        return false;
    }
    // One short line: the whole map text would bury the log at every level start.
    if (Log::IsHeard(LogLevel::Info)) Log::Info("Map text:" + mapName + " (" + std::to_string(text.size()) + " bytes)");
    mLoadedWhole = LoadMapText(text);
    if (!mLoadedWhole) return false;
    if (Log::IsHeard(LogLevel::Info)) Log::Info("Map Loaded:" + mapName);
    return true;
}

std::string GameMap::CheckMap(const std::string& mapName) {
    const fs::path file = fs::path("RingMaps") / mapName;
    const auto text = MapFiles::ReadForPlay(mapName);
    if (!text || text->empty()) return "its map file " + file.string() + " is missing";
    const std::string problem = CheckMapText(mapName, *text);
    if (problem.empty()) return {};
    return "its map file " + file.string() + " cannot be read (" + problem + ")";
}

// Runs the real loader on a local GameMap in check-only mode, so a check and a load apply the same
// rules. The probe never goes through OnCreate and therefore reads by play rules, not editor
// rules. Log entries are held while it runs, and the first one at error level becomes the answer.
std::string GameMap::CheckMapText(const std::string& mapName, const std::string& text, bool withLevelRecord) {
    GameMap probe;
    probe.mCheckOnly = true;
    probe.mCheckLevelRecord = withLevelRecord;
    probe.mMapName = mapName;
    // The reader's own words for the first problem.
    LogCapture capture(LogCapture::Mode::Hold);
    if (probe.LoadMapText(text)) return {};
    for (const LogEntry& e : capture.Entries())
        if (e.level == LogLevel::Error) return e.text;
    return "the map does not read";
}

// Reads and checks the whole text before placing a single ball. A failure in the head fields
// leaves no centre; a later one leaves a bare centre without balls. In check-only mode the steps
// that build objects or draw random numbers are skipped, so new steps of either kind need the same
// guard.
bool GameMap::LoadMapText(const std::string& text) {
    MapReader r(mMapName);
    json doc;
    // The ball list is most of a map; it is read without building JSON for it, by the quick
    // pass for the usual file and by the JSON reader for any other.
    std::vector<BallListEntry> balls;
    bool listRead = MapReader::ParseQuick(text, doc, balls);
    if (!listRead && !r.ParseMap(text, doc, balls, listRead)) return false;

    int punishUpper = 0, punishCount = 0, colours = 0;
    if (!r.Int(doc, "PunishmentUpperLimit", punishUpper) || !r.Int(doc, "NumPunishmentBubbles", punishCount) ||
        !r.Int(doc, "NumColors", colours))
        return false;
    // The numbers 1 to NumColors are cast straight to EColorType below, so a larger count would
    // make values that are no colour.
    if (colours > 10) return r.Fail("\"NumColors\" is " + std::to_string(colours) + ", more than the 10 ball colours");
    numberMaxBall = punishUpper;
    numberBallPunish = punishCount;
    numberColorBall = colours;
    bool lowFriction = false;
    if (!r.OptionalBool(doc, "LowFriction", lowFriction)) return false;
    Vec3 centrePos;
    if (!r.Position(doc, centrePos)) return false;

    if (!mCheckOnly) InitEmptyMap(mMapName, centrePos, lowFriction);

    mRandColorList.clear();
    // NumColors 4 starts the list with colours 1 to 4. With 0 it starts empty and is filled from
    // the balls and the level record further down.
    for (int c = 1; c <= numberColorBall; ++c) mRandColorList.push_back(static_cast<EColorType>(c));
    colorStarting.clear();
    if (doc.contains("StartingNewBubbles")) {
        std::vector<int> starting;
        if (!r.ColourArray(doc, "StartingNewBubbles", starting)) return false;
        for (int c : starting) colorStarting.push_back(static_cast<EColorType>(c));
    }

    int randomCount = 0;
    if (!r.Int(doc, "NumberBallRandom", randomCount)) return false;
    if (randomCount > kMaxRandomBalls)
        return r.Fail("\"NumberBallRandom\" is " + std::to_string(randomCount) + ", more than a board holds");
    std::vector<EBallType> drawn;
    if (randomCount > 0) {
        std::vector<EBallType> kinds;
        std::vector<float> weights;
        // Ordinary coloured balls get whatever share the special kinds leave: Ice 0.2 and Rock 0.1
        // give Color about 0.7. Shares that use up the whole leave Color out of the draw.
        float remainder = 1.0f;
        static constexpr std::pair<const char*, EBallType> kShares[] = {{"IceProbability", EBallType::Ice},
                                                                        {"RockProbability", EBallType::Stone},
                                                                        {"SpreadingIceProbability", EBallType::IcyBomb},
                                                                        {"SkullProbability", EBallType::Bomb}};
        for (const auto& [key, kind] : kShares) {
            if (!doc.contains(key)) continue;
            float w = 0;
            if (!r.Probability(doc, key, w)) return false;
            kinds.push_back(kind);
            weights.push_back(w);
            remainder -= w;
        }
        if (remainder > 0) {
            kinds.insert(kinds.begin(), EBallType::Color);
            weights.insert(weights.begin(), remainder);
        }
        // A check draws nothing, but its list has the same length, so the test for too many Random
        // balls below still works.
        drawn = mCheckOnly ? std::vector<EBallType>(static_cast<std::size_t>(randomCount), EBallType::Color)
                           : GameUtils::GenerateBallType(kinds, weights, randomCount);
    }

    // ParseMap can succeed without a usable ball list. The failure waits until here, so a problem
    // in the fields above is reported first.
    if (!listRead) {
        r.Array(doc, "BallList");  // missing, or not an array
        return false;
    }
    const std::size_t count = balls.size();
    // Entries are collected first and placed after the last check, so a bad entry late in the list
    // cannot leave a half-filled board.
    std::vector<BallSignificantData> records;
    records.reserve(count);
    std::size_t k = 0;
    for (std::size_t n = 0; n < count; ++n) {
        // The entry's reader names it in messages, so it is only made when needed.
        std::optional<MapReader> entryReader;
        auto er = [&]() -> const MapReader& {
            if (!entryReader) entryReader.emplace(r.Entry("BallList", n));
            return *entryReader;
        };
        const BallListEntry& entry = balls[n];
        if (!entry.isObject) return er().Fail("is not an object");
        auto readInt = [&](BallListEntry::Key key, int& out) {
            // A plain value was already read with the list; anything else goes through the entry's
            // reader, which can name the entry in its message.
            if (entry.IsPlain(key)) {
                out = entry.value[key];
                return true;
            }
            return er().Int(entry, key, out);
        };
        int type = 0;
        if (!readInt(BallListEntry::BallType, type)) return false;
        if (type < 0 || type > static_cast<int>(EBallType::Zombie))
            return er().Fail("\"BallType\" " + std::to_string(type) + " is not a ball kind");
        BallSignificantData rec;
        rec.mBallType = static_cast<EBallType>(type);
        if (rec.mBallType != EBallType::Color) {
            // Random balls take the drawn kinds in file order. Fewer of them than NumberBallRandom
            // is accepted and leaves the remaining draws unused.
            if (rec.mBallType == EBallType::Random) {
                if (k >= drawn.size())
                    return er().Fail("is one Random ball more than \"NumberBallRandom\" (" + std::to_string(randomCount) + ")");
                rec.mBallType = drawn[k++];
            }
            // Such a ball asks for a random colour; in the editor it keeps colour 0 instead.
            if (mIsInEditorMode) {
                rec.mColorType = EColorType::Rand;
            } else {
                // The list grows while the entries are read, so order matters: with NumColors 0, a
                // special ball fails as the first entry but is accepted after a red one.
                if (mRandColorList.empty())
                    return er().Fail("needs a random colour, but the level has none yet (\"NumColors\" is " +
                                     std::to_string(numberColorBall) + ")");
                rec.mColorType = mCheckOnly ? EColorType::Red : RandomLevelColor();
            }
        } else {
            int colour = 0;
            if (!readInt(BallListEntry::ColorType, colour)) return false;
            if (colour < 0 || colour > 10) return er().Fail("\"ColorType\" " + std::to_string(colour) + " is not a colour");
            rec.mColorType = static_cast<EColorType>(colour);
        }
        if (!readInt(BallListEntry::Layer, rec.mLayer) || !readInt(BallListEntry::Phase, rec.mPhase) ||
            !readInt(BallListEntry::Index, rec.mIndex))
            return false;
        // A negative flat index marks an address that is no slot. The layer limit matches the slot
        // search in GetBallIDByPosition, which looks no further out.
        if (BallDic::FlatIndex(rec.mLayer, rec.mPhase, rec.mIndex) < 0 || rec.mLayer >= kSearchLayers)
            return er().Fail("slot " + BallID(rec.mLayer, rec.mPhase, rec.mIndex) + " is not on the board's " +
                             std::to_string(kSearchLayers) + " layers");
        maxLayer = std::max(maxLayer, rec.mLayer);
        records.push_back(rec);
        // Each ball colour joins the list once, so later random draws can use it even if it lies
        // above NumColors. The placeholder Rand is kept out.
        if (rec.mColorType != EColorType::Rand &&
            std::find(mRandColorList.begin(), mRandColorList.end(), rec.mColorType) == mRandColorList.end())
            mRandColorList.push_back(rec.mColorType);
    }

    std::uint16_t levelId = 0;
    {
        const std::string& name = mMapName;
        unsigned value = 0;
        // The name must be a number from end to end: "12" passes, while "12a", "-1" and "70000"
        // are refused.
        auto [ptr, ec] = std::from_chars(name.data(), name.data() + name.size(), value);
        if (name.empty() || ec != std::errc() || ptr != name.data() + name.size() || value > 65535)
            return r.Fail("the map name is not a level number from 0 to 65535");
        levelId = static_cast<std::uint16_t>(value);
    }
    if (mCheckOnly && !mCheckLevelRecord) return true;
    const std::optional<int> colourCount = LevelRecords::BallColorCount(levelId);
    if (!colourCount) {
        // The load fails here, but the list keeps at least one colour for later draws.
        mRandColorList.push_back(EColorType::Red);
        Log::Error("Can't find LevelData with map name:" + mMapName);
        return false;
    }
    // Tops the list up with the lowest-numbered missing colours until the level record's count is
    // met. A list of 2 and 5 with a count of 4 becomes 2, 5, 1, 3. A list that is already longer
    // is not cut.
    for (int j = 1; j <= 10; ++j) {
        if (static_cast<int>(mRandColorList.size()) >= *colourCount) break;
        const auto c = static_cast<EColorType>(j);
        if (std::find(mRandColorList.begin(), mRandColorList.end(), c) == mRandColorList.end()) mRandColorList.push_back(c);
    }
    if (mRandColorList.empty())
        return r.Fail("has no colour to draw from (\"NumColors\" 0, no coloured balls, level record asks for none)");

    if (mCheckOnly) return true;
    RegisterBoardTemplates();
    // Spares CreateANewBall a registration per ball. The flag is cleared after the loop so that
    // balls placed one by one later register the templates themselves again.
    sTemplatesRegistered = true;
    for (const BallSignificantData& rec : records)
        CreateANewBall(rec.mBallType, rec.mColorType, rec.mLayer, rec.mPhase, rec.mIndex);
    sTemplatesRegistered = false;
    return true;
}

// Writes the balls from the table, so a Random entry of the loaded file comes out as the kind that
// was drawn for it. Without a centre, the position and friction keep the defaults of MapText::Map.
std::string GameMap::ToMapText() const {
    MapText::Map map;
    if (const SceneObject* centre = mCenter.Get()) map.center = centre->Position();
    map.punishmentUpperLimit = numberMaxBall;
    map.numPunishmentBubbles = numberBallPunish;
    if (const SceneObject* centre = mCenter.Get()) map.lowFriction = BallPhysics::GetAngularDrag(*centre) == kLowFrictionDrag;
    for (EColorType c : colorStarting) map.startingNewBubbles.push_back(static_cast<int>(c));
    map.numColors = numberColorBall;
    mBallDic.ForEach([&](const std::string&, Ball* b) { map.balls.push_back(BallSignificantData::Create(*b)); });
    return MapText::Write(map);
}

bool GameMap::SaveMap() {
    std::string error;
    return SaveMap(error);
}

// An empty path from DesignerFile means the map name was refused, and nothing is written. Each
// failure is both logged and put into error, so callers need not log it again.
bool GameMap::SaveMap(std::string& error) {
    const fs::path file = MapFiles::DesignerFile(mMapName);
    if (file.empty()) {
        error = "\"" + mMapName + "\" is not a plain map name";
        Log::Error("SaveMap:" + error);
        return false;
    }
    if (const FileResult written = MapFiles::WriteMap(file, ToMapText()); !written) {
        error = written.error;
        Log::Error("SaveMap:" + error);
        return false;
    }
    Log::Info("SaveMap:" + file.string());
    return true;
}

}  // namespace rs
