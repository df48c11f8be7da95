#pragma once
// The level validator: every level record must have one map and every map its record; each map
// must load, keep to its record's colours, bring no special before the level whose tip
// explains it and leave the shooter's ball uncovered however the cluster turns. Each playable
// level is then played by the greedy bot over a number of seeds, on worker processes (the game's
// state is process-wide, so one game runs per process at a time), and the outcomes are summed up
// per level and per zone.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace rs {

struct LevelCheckOptions {
    int from = 1;
    int to = 0;          // 0: the last level of the table
    int seeds = 10;
    int firstSeed = 1;   // seeds firstSeed .. firstSeed + seeds - 1
    int jobs = 1;        // worker processes
    int maxShots = 200;  // a run still going after this many shots counts as lost
    std::filesystem::path maps;  // folder of map files; empty: the asset folder's RingMaps
    bool progress = false;       // draw a progress bar on stderr
};

struct LevelReport {
    int level = 0;
    int zone = 0;
    int seeds = 0;  // runs played
    int wins = 0;
    double avgShots = 0;
    int worstShots = 0;
    double avgStars = 0;
    double avgWaves = 0;
    int balls = 0;    // balls on the board at the start (first seed)
    int colours = 0;  // colours the map may draw from
    std::vector<std::string> specials;
    std::vector<std::string> errors;
    std::vector<std::string> losses;  // why runs were lost, one entry per kind with its count
    double WinRate() const { return seeds > 0 ? static_cast<double>(wins) / seeds : 0.0; }
};

struct ZoneReport {
    int zone = 0;
    int first = 0, last = 0;
    double winRate = 0;
    double avgShots = 0;
    double avgStars = 0;
    double avgWaves = 0;
};

struct LevelCheckReport {
    std::vector<LevelReport> levels;
    std::vector<ZoneReport> zones;
    std::vector<std::string> errors;  // problems not tied to a level (no level table, …)
    int ErrorCount() const;
    // The validator's verdict: no error anywhere and every level won by at least one seed.
    bool Ok() const;
};

// One bot run as a worker reports it.
struct LevelRun {
    int level = 0;
    std::uint64_t seed = 0;
    bool win = false;
    int shots = 0;
    int stars = 0;
    int waves = 0;
    std::string reason;
};

// While it lives, the asset folder is one whose RingMaps are those of `maps` (nothing happens
// when `maps` is empty or already the asset folder's own).
class MapsOverlay {
public:
    explicit MapsOverlay(const std::filesystem::path& maps);
    ~MapsOverlay();
    MapsOverlay(const MapsOverlay&) = delete;
    MapsOverlay& operator=(const MapsOverlay&) = delete;

private:
    std::filesystem::path mDir, mPrevious;
};

class LevelCheck {
public:
    static constexpr int kZoneSize = 11;
    static int ZoneOf(int level) { return (level - 1) / kZoneSize + 1; }

    // The level before which a special must not appear (its tip shows there); 0 for none.
    static int TipLevelOf(const std::string& special);

    // Checks the maps and plays them; the game data is read from the asset folder.
    static LevelCheckReport Run(const LevelCheckOptions& options);

    // Checks the maps only (no play); used by Run and by the quick test.
    static LevelCheckReport CheckMaps(const LevelCheckOptions& options);

    // Plays one level with the bot from one seed in this process.
    static LevelRun PlayOne(int level, std::uint64_t seed, int maxShots);

    // Fills the zone averages from the level lines.
    static void SumUpZones(LevelCheckReport& report);

    static void PrintTable(const LevelCheckReport& report, std::ostream& out);
    static std::string ToJson(const LevelCheckReport& report);
};

}  // namespace rs
