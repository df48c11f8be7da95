/*
 * Checks the ring maps against the level records and the real map loader, plays single levels with
 * the bot, and turns the results into a table or JSON. CheckMaps fills a report with what can be
 * found without playing. PlayOne gives the outcome of one seed, and SumUpZones averages the levels
 * that have been played. MapsOverlay lets another map folder stand in for the asset folder's own
 * while it exists. The checks work on global state, so CheckMaps resets the world before and after
 * its work.
 */
#include "world/LevelCheck.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <sstream>

#include "board/Ball.h"
#include "board/GameMap.h"
#include "data/LevelData.h"
#include "data/StaticDataMgr.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/file/AtomicFile.h"
#include "platform/Random.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "play/GameScene.h"
#include "play/GlobalObjs.h"
#include "progress/LevelLockDataManager.h"
#include "progress/LockTables.h"
#include "world/FreshWorld.h"
#include "world/SimRunner.h"

namespace rs {

namespace fs = std::filesystem;

namespace {

// Names of the special kinds as the report lists them, by map ball kind.
const char* SpecialOfKind(int kind) {
    switch (kind) {
        case 1: return "ice";
        case 2: return "stone";
        case 3: return "bomb";
        case 4: return "icybomb";
        case 5: return "split";
        case 6: return "change";
        case 7: return "random";
        case 8: return "poison";
        // Kind 0 and unknown kinds have no special name, and ReadFacts then adds nothing.
        default: return nullptr;
    }
}

// A map value as the map reader takes it: a number, or a text holding one.
bool ReadNumber(const nlohmann::json& v, double& out) {
    if (v.is_number()) {
        out = v.get<double>();
        return true;
    }
    if (v.is_string()) {
        try {
            std::size_t used = 0;
            const std::string s = v.get<std::string>();
            out = std::stod(s, &used);
            // The whole text has to be the number: "12" passes and "12a" does not. In that second
            // case out has already been changed, so callers must look at the result first.
            return used == s.size();
        } catch (...) {
            return false;
        }
    }
    return false;
}

// The map files of a folder by level number: "<n>.txt", "<n>.json" or plain "<n>".
std::map<int, std::vector<fs::path>> MapFiles(const fs::path& dir) {
    std::map<int, std::vector<fs::path>> files;
    std::error_code ec;
    // A folder that cannot be opened gives an empty map here instead of an exception.
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (!e.is_regular_file()) continue;
        const std::string ext = e.path().extension().string();
        if (!ext.empty() && ext != ".txt" && ext != ".json") continue;
        const std::string stem = e.path().stem().string();
        // At most five digits, so std::stoi cannot overflow. Leading zeros are dropped by the
        // conversion: "7.txt" and "007.txt" both land under level 7, where CheckMaps reports them
        // as duplicates.
        if (stem.empty() || stem.size() > 5 || !std::all_of(stem.begin(), stem.end(), ::isdigit)) continue;
        files[std::stoi(stem)].push_back(e.path());
    }
    return files;
}

// What a map file says about itself: its colours and specials, read from the text.
struct MapFacts {
    // Distinct colour numbers; the size of this set is what CheckMaps holds against the level
    // record.
    std::set<int> colours;
    std::set<std::string> specials;
    int balls = 0;
    // Empty when the text was read to the end. Otherwise the other fields may be only partly
    // filled.
    std::string error;
};

MapFacts ReadFacts(const std::string& text) {
    MapFacts f;
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const std::exception& e) {
        f.error = std::string("not JSON: ") + e.what();
        return f;
    }
    if (!j.is_object()) {
        f.error = "the top level is not an object";
        return f;
    }
    double numColors = 0;
    if (!j.contains("NumColors") || !ReadNumber(j["NumColors"], numColors)) {
        f.error = "\"NumColors\" is missing or not a number";
        return f;
    }
    // NumColors 4 stands for colours 1 to 4. A starting bubble or a ball of colour 6 then brings
    // the set to five colours, not six.
    for (int c = 1; c <= static_cast<int>(numColors); ++c) f.colours.insert(c);
    if (j.contains("StartingNewBubbles") && j["StartingNewBubbles"].is_array())
        for (const auto& c : j["StartingNewBubbles"]) {
            double v = 0;
            if (ReadNumber(c, v) && v > 0) f.colours.insert(static_cast<int>(v));
        }
    if (!j.contains("BallList") || !j["BallList"].is_array()) {
        f.error = "\"BallList\" is missing or not a list";
        return f;
    }
    bool random = false;
    for (const auto& b : j["BallList"]) {
        double kind = -1, colour = 0;
        if (!b.is_object() || !b.contains("BallType") || !ReadNumber(b["BallType"], kind)) {
            f.error = "a ball without \"BallType\"";
            return f;
        }
        ++f.balls;
        // Only plain balls, kind 0, add their colour; a ColorType on a special ball is not
        // counted.
        if (kind == 0 && b.contains("ColorType") && ReadNumber(b["ColorType"], colour) && colour > 0)
            f.colours.insert(static_cast<int>(colour));
        if (const char* s = SpecialOfKind(static_cast<int>(kind))) f.specials.insert(s);
        if (kind == 7) random = true;
    }
    // Without a ball of kind 7 these shares are not looked at, so they do not add specials to the
    // map.
    if (random) {
        // The random fill draws these kinds by their shares.
        const std::pair<const char*, const char*> shares[] = {{"IceProbability", "ice"},
                                                              {"RockProbability", "stone"},
                                                              {"SpreadingIceProbability", "icybomb"},
                                                              {"SkullProbability", "bomb"}};
        for (const auto& [key, name] : shares) {
            double p = 0;
            if (j.contains(key) && ReadNumber(j[key], p) && p > 0) f.specials.insert(name);
        }
    }
    if (j.contains("LowFriction")) {
        const auto& v = j["LowFriction"];
        // Dumping turns a JSON true into the text "true", so true, "True" and "TRUE" all count,
        // while the number 1 does not.
        std::string t = v.is_string() ? v.get<std::string>() : v.dump();
        std::transform(t.begin(), t.end(), t.begin(), ::tolower);
        if (t == "true") f.specials.insert("lowfriction");
    }
    return f;
}

// The first ball of a loaded board that would cover the shot about to leave when the cluster turns
// it to the bottom (the shooter's ball is as big as a board ball), or "".
std::string BallOverShooter(const GameMap& map) {
    const SceneObject* centre = map.GetCenter();
    // No centre means nothing to measure; the empty answer reads as no ball in the way.
    if (!centre) return {};
    const Vec3 c = centre->Position();
    // Turning keeps a ball's distance from the centre, so its closest approach to the launch point
    // is the difference between its own distance and this one.
    const float reach = Vec2::Distance(c.xy(), Vec2{0, GameSceneLayout::LaunchY()});
    const float size = GameMap::BallDiameter() * centre->LocalScale().x;
    std::string over;
    // Two balls of equal size overlap when their middles are closer than one diameter. With a
    // reach of 5 and a size of 0.5, a ball at 4.6 comes within 0.4 of the shot and is caught,
    // while one at 4.4 passes. The limit grows with each hit, so the outermost ball is the one
    // returned.
    float farthest = reach - size;
    map.mBallDic.ForEach([&](const std::string& id, Ball* b) {
        const float d = Vec2::Distance(b->Object().Position().xy(), c.xy());
        if (d > farthest) {
            farthest = d;
            over = id;
        }
    });
    return over;
}

// Loads the map into a board of its own and returns the first error it logged, if any.
std::string LoadError(int level, int& balls, std::string& overShooter) {
    // Starts before the board is created, so that messages from the whole life of the board are
    // caught.
    LogCapture log;
    SceneObject& obj = World::Create("GameMap");
    GameMap& map = obj.Add<GameMap>();
    // A fixed seed makes random draws during loading repeat from run to run. It also resets the
    // shared generator for whatever runs next.
    Random::Seed(1);
    map.LoadMap(std::to_string(level));
    // Both results are filled in before the log is judged, so the caller gets a ball count even
    // for a map with an error.
    balls = map.GetBallCount();
    overShooter = BallOverShooter(map);
    World::DestroyImmediate(obj);
    for (const LogEntry& e : log.Entries())
        if (e.level == LogLevel::Error) return e.text;
    // Silence alone is not success: the loader has to log this line. Changing its wording in the
    // loader would make every map fail here.
    if (!log.Contains("Map Loaded:" + std::to_string(level))) return "the board was not built";
    return {};
}

std::string Fixed(double v, int digits) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

}  // namespace

MapsOverlay::MapsOverlay(const fs::path& maps) {
    // Leaves mDir empty, which tells the destructor that there is nothing to undo. The same holds
    // when the folder is already the one in use.
    if (maps.empty()) return;
    std::error_code ec;
    const fs::path assets = Paths::AssetDir();
    if (fs::equivalent(maps, assets / "RingMaps", ec)) return;
    // An asset folder of links: everything of the real one, with RingMaps taken from `maps`.
    mDir = fs::temp_directory_path(ec) / ("reefspin-maps-" + std::to_string(::getpid()) + "-" +
                                          std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    fs::remove_all(mDir, ec);
    fs::create_directories(mDir, ec);
    // Paths are made absolute because a relative link would be resolved from the temporary folder.
    for (const auto& e : fs::directory_iterator(assets, ec))
        if (e.path().filename() != "RingMaps") fs::create_directory_symlink(fs::absolute(e.path()), mDir / e.path().filename(), ec);
    fs::create_directory_symlink(fs::absolute(maps), mDir / "RingMaps", ec);
    mPrevious = assets;
    Paths::SetAssetDir(mDir);
}

MapsOverlay::~MapsOverlay() {
    if (mDir.empty()) return;
    // The asset folder is put back first, so that it does not point at a directory being deleted.
    Paths::SetAssetDir(mPrevious);
    std::error_code ec;
    // Removes the links themselves and does not follow them, so the real assets and maps stay.
    fs::remove_all(mDir, ec);
}

// Gives 0 for specials without such a level, so a test for a tip level above the current one never
// holds for them.
int LevelCheck::TipLevelOf(const std::string& special) {
    // The levels whose tips explain these balls (see the level guides of the playing state).
    if (special == "ice") return 34;
    if (special == "stone") return 45;
    if (special == "bomb") return 56;
    if (special == "poison") return 89;
    return 0;
}

int LevelCheckReport::ErrorCount() const {
    // Adds the errors of the whole check to those attached to single levels.
    int n = static_cast<int>(errors.size());
    for (const LevelReport& l : levels) n += static_cast<int>(l.errors.size());
    return n;
}

bool LevelCheckReport::Ok() const {
    // An empty report does not pass. Each level also needs a win, which CheckMaps does not supply,
    // so a report can pass only after its levels have been played.
    if (ErrorCount() > 0 || levels.empty()) return false;
    return std::all_of(levels.begin(), levels.end(), [](const LevelReport& l) { return l.wins > 0; });
}

LevelCheckReport LevelCheck::CheckMaps(const LevelCheckOptions& o) {
    // Declared first so that it is destroyed last: every load below sees the chosen maps, on the
    // early returns too.
    const MapsOverlay overlay(o.maps);
    LevelCheckReport report;
    FreshWorld();
    StaticDataMgr::ResetForTests();
    {
        // Keeps start-up messages out of the output; the scope ends before the checks begin.
        LogCapture quiet;
        if (!GlobalObjs::CreateAndStart() || !StaticDataMgr::mInstance || !StaticDataMgr::mInstance->mLevelDataMap) {
            report.errors.push_back("the game data could not be loaded from " + Paths::AssetDir().string());
            FreshWorld();
            return report;
        }
    }
    // The zone thresholds and the level locks say the same star counts.
    {
        std::string error;
        const fs::path zones = Paths::AssetDir() / "Data" / "LevelLockDataManager.json";
        if (const auto starUnlock = LevelLockDataManager::ReadFile(zones, error); !starUnlock) {
            report.errors.push_back("the zone table " + zones.string() + " " + error);
        } else {
            for (const std::string& e : LockTableDisagreements(*starUnlock, *StaticDataMgr::mInstance->mLockDataMap))
                report.errors.push_back("the lock table and the zone table disagree: " + e);
        }
    }
    // The files are listed from the given folder itself, while LoadError reaches the same maps
    // through the overlay.
    const fs::path dir = o.maps.empty() ? Paths::AssetDir() / "RingMaps" : o.maps;
    if (!fs::is_directory(dir)) {
        report.errors.push_back("no map folder " + dir.string());
        FreshWorld();
        return report;
    }
    const auto files = MapFiles(dir);
    const auto& table = *StaticDataMgr::mInstance->mLevelDataMap;
    std::set<int> records;
    for (std::size_t i = 0; i < table.size(); ++i) records.insert(table[i].mID);
    int last = o.to;
    // Zero or less means up to the highest level known from either side. With records to 100 and a
    // file 103.txt the range ends at 103, and level 103 is then reported as having no record.
    if (last <= 0) {
        last = records.empty() ? 0 : *records.rbegin();
        if (!files.empty()) last = std::max(last, files.rbegin()->first);
    }
    for (int level = std::max(1, o.from); level <= last; ++level) {
        const auto file = files.find(level);
        const bool hasRecord = records.contains(level);
        // A number with neither file nor record is a gap in the range and not an error.
        if (file == files.end() && !hasRecord) continue;
        LevelReport lr;
        lr.level = level;
        lr.zone = ZoneOf(level);
        const std::string name = "level " + std::to_string(level) + ": ";
        // The cases run from missing file to duplicates to missing record, and only the first that
        // applies is reported. The last branch can therefore count on exactly one file and a
        // record.
        if (file == files.end()) {
            lr.errors.push_back(name + "no map file " + std::to_string(level) + ".txt in " + dir.string());
        } else if (file->second.size() > 1) {
            lr.errors.push_back(name + "more than one map file (" + file->second[0].filename().string() + ", " +
                                file->second[1].filename().string() + ")");
        } else if (!hasRecord) {
            lr.errors.push_back(name + "map file " + file->second[0].filename().string() + " has no level record");
        } else {
            const LevelData& record = *table.Find(static_cast<std::uint16_t>(level));
            std::string text;
            if (const FileResult read = ReadWholeFile(file->second[0], text); !read) {
                lr.errors.push_back(name + read.error);
            } else if (MapFacts f = ReadFacts(text); !f.error.empty()) {
                lr.errors.push_back(name + "map file " + file->second[0].filename().string() + ": " + f.error);
            } else {
                lr.colours = static_cast<int>(f.colours.size());
                lr.specials.assign(f.specials.begin(), f.specials.end());
                // Using fewer colours than the record allows is accepted; only more is an error.
                if (lr.colours > record.mBallColorCount)
                    lr.errors.push_back(name + "the map uses " + std::to_string(lr.colours) +
                                        " colours, its level record allows " + std::to_string(record.mBallColorCount));
                // Stone balls on level 40 are reported, because their tip comes at 45; ice on
                // level 40 passes, with its tip at 34.
                for (const std::string& s : lr.specials)
                    if (const int tip = TipLevelOf(s); tip > level)
                        lr.errors.push_back(name + "has " + s + " balls before level " + std::to_string(tip) +
                                            ", whose tip introduces them");
                // The shooter test is reported only when the map loaded without an error, since a
                // broken board says little about its positions.
                std::string overShooter;
                if (const std::string e = LoadError(level, lr.balls, overShooter); !e.empty())
                    lr.errors.push_back(name + "the map does not load: " + e);
                else if (!overShooter.empty())
                    lr.errors.push_back(name + "the ball at " + overShooter +
                                        " comes down onto the shooter as the cluster turns");
            }
        }
        report.levels.push_back(std::move(lr));
    }
    // An empty range is an error of its own, so a mistyped range does not look like a clean
    // result.
    if (report.levels.empty()) report.errors.push_back("no levels between " + std::to_string(o.from) + " and " +
                                                       std::to_string(last));
    // Clears the world while the overlay is still in place, so the boards and tables of this check
    // do not stay behind.
    FreshWorld();
    StaticDataMgr::ResetForTests();
    return report;
}

// Plays one level with the bot and reduces the outcome to a LevelRun. It sets up no MapsOverlay of
// its own, so a caller that wants other maps has to hold one around the call.
LevelRun LevelCheck::PlayOne(int level, std::uint64_t seed, int maxShots) {
    SimOptions so;
    so.level = level;
    so.seed = seed;
    so.bot = true;
    so.maxShots = maxShots;
    so.keepProgress = false;
    std::ostringstream out, err;
    SimOutcome outcome;
    LevelRun run;
    run.level = level;
    run.seed = seed;
    {
        LogCapture quiet;
        if (SimRunner::Run(so, out, err, &outcome) != 0) {
            // A run that could not be made counts as not won and carries the error text as its
            // reason. Trailing line breaks go, as PrintTable puts the losses on one line.
            run.reason = "no run: " + err.str();
            while (!run.reason.empty() && run.reason.back() == '\n') run.reason.pop_back();
            return run;
        }
    }
    run.win = outcome.result == "Win";
    run.shots = outcome.shots;
    // Stars count only for a win; shots and waves are kept for lost runs as well.
    run.stars = run.win ? outcome.stars : 0;
    run.waves = outcome.waves;
    // Any result other than "Win" or "Lose" is taken as the shot limit being reached. The next
    // line makes sure that a run without a win never has an empty reason.
    run.reason = run.win ? "" : outcome.result == "Lose" ? outcome.reason : "out of shots";
    if (!run.win && run.reason.empty()) run.reason = "lost";
    return run;
}

void LevelCheck::SumUpZones(LevelCheckReport& report) {
    // Starts afresh, so calling this again after more runs does not list zones twice.
    report.zones.clear();
    std::map<int, std::vector<const LevelReport*>> byZone;
    // Holds pointers into report.levels, which must not grow or move until the sums are done.
    // Levels without seeds are left out, so they do not pull the averages towards zero.
    for (const LevelReport& l : report.levels)
        if (l.seeds > 0) byZone[l.zone].push_back(&l);
    for (const auto& [zone, levels] : byZone) {
        ZoneReport z;
        z.zone = zone;
        // First and last follow the order of report.levels, which CheckMaps fills by rising level
        // number. They span the played levels only.
        z.first = levels.front()->level;
        z.last = levels.back()->level;
        for (const LevelReport* l : levels) {
            z.winRate += l->WinRate();
            z.avgShots += l->avgShots;
            z.avgStars += l->avgStars;
            z.avgWaves += l->avgWaves;
        }
        // Every level weighs the same, however many seeds it had: win rates of 0.5 and 1.0 give
        // 0.75. The count is at least 1, because a zone enters the map only together with a level.
        const double n = static_cast<double>(levels.size());
        z.winRate /= n;
        z.avgShots /= n;
        z.avgStars /= n;
        z.avgWaves /= n;
        report.zones.push_back(z);
    }
}

void LevelCheck::PrintTable(const LevelCheckReport& r, std::ostream& out) {
    // Longer rows, such as those with many specials, are cut to this size by snprintf and do not
    // overrun it.
    char line[256];
    out << "level zone  wins  shots(avg worst)  stars  waves  balls colours  specials\n";
    for (const LevelReport& l : r.levels) {
        std::string specials;
        for (const std::string& s : l.specials) specials += (specials.empty() ? "" : ",") + s;
        // Zero seeds means that there are no figures to show, so a note takes the place of the
        // win, shot, star and wave columns.
        if (l.seeds == 0)
            std::snprintf(line, sizeof line, "%5d %4d %-44s %6d %6d   %s", l.level, l.zone,
                          l.errors.empty() ? "  not played" : "  not played (see the errors)", l.balls, l.colours,
                          specials.empty() ? "-" : specials.c_str());
        else
            std::snprintf(line, sizeof line, "%5d %4d %3d/%-3d %7.1f %5d  %6.2f %6.2f %6d %6d   %s", l.level, l.zone,
                          l.wins, l.seeds, l.avgShots, l.worstShots, l.avgStars, l.avgWaves, l.balls, l.colours,
                          specials.empty() ? "-" : specials.c_str());
        out << line;
        if (!l.losses.empty()) {
            out << "   lost:";
            for (const std::string& s : l.losses) out << " " << s;
        }
        out << "\n";
    }
    if (!r.zones.empty()) {
        out << "\nzone levels    win rate  shots  stars  waves\n";
        for (const ZoneReport& z : r.zones) {
            // The win rate is stored as a fraction and printed as a whole percentage: 0.667
            // becomes 67%.
            std::snprintf(line, sizeof line, "%4d %3d-%-3d    %5.0f%%  %6.1f %6.2f %6.2f", z.zone, z.first, z.last,
                          100.0 * z.winRate, z.avgShots, z.avgStars, z.avgWaves);
            out << line << "\n";
        }
    }
    const int errors = r.ErrorCount();
    if (errors > 0) {
        out << "\n" << errors << (errors == 1 ? " error:\n" : " errors:\n");
        for (const std::string& e : r.errors) out << "  " << e << "\n";
        for (const LevelReport& l : r.levels)
            for (const std::string& e : l.errors) out << "  " << e << "\n";
    }
    // Only levels that were really played are listed here; those without seeds already say "not
    // played" in the table.
    std::vector<int> unwon;
    for (const LevelReport& l : r.levels)
        if (l.seeds > 0 && l.wins == 0) unwon.push_back(l.level);
    if (!unwon.empty()) {
        out << "won by no seed:";
        for (int l : unwon) out << " " << l;
        out << "\n";
    }
}

std::string LevelCheck::ToJson(const LevelCheckReport& r) {
    nlohmann::json j;
    j["levels"] = nlohmann::json::array();
    for (const LevelReport& l : r.levels) {
        // Averages are rounded by way of text and turned back, so they stay JSON numbers: 12.3456
        // is written as 12.35.
        j["levels"].push_back({{"level", l.level},
                               {"zone", l.zone},
                               {"wins", l.wins},
                               {"seeds", l.seeds},
                               {"avgShots", std::stod(Fixed(l.avgShots, 2))},
                               {"worstShots", l.worstShots},
                               {"avgStars", std::stod(Fixed(l.avgStars, 2))},
                               {"avgWaves", std::stod(Fixed(l.avgWaves, 2))},
                               {"balls", l.balls},
                               {"colours", l.colours},
                               {"specials", l.specials},
                               {"losses", l.losses},
                               {"errors", l.errors}});
    }
    j["zones"] = nlohmann::json::array();
    // The list is empty unless SumUpZones has been called on the report before.
    for (const ZoneReport& z : r.zones) {
        j["zones"].push_back({{"zone", z.zone},
                              {"first", z.first},
                              {"last", z.last},
                              {"winRate", std::stod(Fixed(z.winRate, 3))},
                              {"avgShots", std::stod(Fixed(z.avgShots, 2))},
                              {"avgStars", std::stod(Fixed(z.avgStars, 2))},
                              {"avgWaves", std::stod(Fixed(z.avgWaves, 2))}});
    }
    j["errors"] = r.errors;
    // Stored with the result so that a reader of the JSON need not repeat the rule of Ok.
    j["ok"] = r.Ok();
    return j.dump(1) + "\n";
}

}  // namespace rs
