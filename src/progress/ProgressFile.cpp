/*
 * Moves the player's progress between the settings store, an in-memory snapshot and a JSON text.
 * Export goes from settings through a snapshot to a file; Import goes the other way, but only
 * after the whole text has been validated and the current progress written to a backup. Reset also
 * makes a backup before it clears the store. Sections registered through AddSection take part in
 * every conversion, so they must be registered before progress is read or written.
 */
#include "progress/ProgressFile.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/Paths.h"
#include "platform/clock/CheatResistantClock.h"
#include "platform/file/AtomicFile.h"
#include "platform/settings/Settings.h"
#include "progress/GlobalData.h"
#include "progress/LevelLockDataManager.h"
#include "progress/SerialNumber.h"

namespace rs {
namespace {

using json = nlohmann::ordered_json;
constexpr std::string_view kFormat = "reefspin-progress";
constexpr int kVersion = 1;

bool ReadText(const std::filesystem::path& file, std::string& text, std::string& error) {
    if (const FileResult read = ReadWholeFile(file, text); !read) {
        error = read.error;
        return false;
    }
    return true;
}

bool WriteText(const std::filesystem::path& file, const std::string& text, std::string& error) {
    if (const FileResult written = WriteFileAtomically(file, text); !written) {
        error = written.error;
        return false;
    }
    return true;
}

// A whole number in [lo, hi] under `key` of `obj`.
bool GetInt(const json& obj, const char* key, std::int64_t lo, std::int64_t hi, std::int64_t& out, std::string& error,
            const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        error = where + "\"" + key + "\" is missing";
        return false;
    }
    if (!it->is_number_integer()) {
        error = where + "\"" + key + "\" is not a whole number";
        return false;
    }
    // An unsigned value beyond the signed range would turn negative when converted, so anything
    // above `hi` is replaced by hi + 1, which the range test below then refuses. This needs `hi`
    // to be non-negative and below the int64 maximum. The error text prints the original number
    // from the file, not the substitute.
    std::int64_t v = it->is_number_unsigned() && it->get<std::uint64_t>() > std::uint64_t(hi) ? hi + 1
                                                                                              : it->get<std::int64_t>();
    if (v < lo || v > hi) {
        error = where + "\"" + key + "\" is " + it->dump() + ", outside " + std::to_string(lo) + " to " +
                std::to_string(hi);
        return false;
    }
    out = v;
    return true;
}

// Refuses unknown fields, so a misspelt name is reported by name instead of being passed over.
bool OnlyKeys(const json& obj, std::initializer_list<const char*> allowed, std::string& error, const std::string& where) {
    for (const auto& item : obj.items()) {
        const std::string& k = item.key();
        if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return k == a; })) {
            error = where + "unknown field \"" + k + "\"";
            return false;
        }
    }
    return true;
}

// The list lives inside the function, so it is built on first use and sections can be added even
// during static initialisation.
std::vector<ProgressSection>& Sections() {
    static std::vector<ProgressSection> sections;
    return sections;
}

}  // namespace

// Registering a field a second time replaces the earlier section in its old position, so each
// field occurs once and the output order stays the same.
void ProgressFile::AddSection(ProgressSection section) {
    auto& all = Sections();
    auto it = std::find_if(all.begin(), all.end(), [&](const ProgressSection& s) { return s.field == section.field; });
    if (it != all.end()) *it = std::move(section);
    else all.push_back(std::move(section));
}

void ProgressFile::ResetStatics() { Sections().clear(); }

// Reads the file directly instead of through starUnlock, so that a failure reaches the caller as
// an error text. On failure neither the installed thresholds nor `levelCount` is changed. The
// thresholds are installed before the level count is taken, so that a count derived from them uses
// this table.
bool ProgressFile::ReadLevelTable(int& levelCount, std::string& error) {
    const std::filesystem::path file = Paths::AssetDir() / "Data" / "LevelLockDataManager.json";
    auto zones = LevelLockDataManager::ReadFile(file, error);
    if (!zones) {
        error = "cannot read the level table " + file.string() + ": it " + error;
        return false;
    }
    LevelLockDataManager::SetStarUnlock(*zones);
    levelCount = LevelCount();
    return true;
}

// Falls back to the fixed maximum when the thresholds give no positive count.
int ProgressFile::LevelCount() {
    int n = GlobalData::LevelCountFromThresholds();
    return n > 0 ? n : GlobalData::sMaxLevelCnt;
}

// Only levels from 1 to `levelCount` are looked up, and those with neither stars nor score are
// left out, so the list is sparse and ascending.
ProgressSnapshot ProgressFile::FromSettings(int levelCount) {
    ProgressSnapshot s;
    s.curLevel = Settings::GetInt(GlobalData::kCurLevel, 1);
    s.curPassedLevel = Settings::GetInt(GlobalData::kCurPassedLevel, 0);
    s.gems = Settings::GetInt(GlobalData::kGem, 0);
    for (int n = 1; n <= levelCount; ++n) {
        std::int32_t stars = Settings::GetInt(GlobalData::StarCntKey(n), 0);
        std::int32_t score = Settings::GetInt(GlobalData::LevelScoreKey(n), 0);
        // A level with stars but no score gets 100 points per star, so 3 stars give 300. The
        // product is formed in 64 bits and capped, so a huge stored star count cannot overflow.
        if (stars > 0 && score == 0) score = static_cast<std::int32_t>(std::min<std::int64_t>(stars * 100LL, INT32_MAX));
        if (stars != 0 || score != 0) s.levels.push_back({n, stars, score});
    }
    // No problem list is passed, so malformed item entries are dropped without a report.
    s.items = ItemMgr::ParseItemData(Settings::GetString(ItemMgr::kItemDataKey, ""));
    s.serialNumber = Settings::GetString(GlobalData::kSerialNumber, "");
    for (const ProgressSection& sec : Sections()) s.sections.emplace_back(sec.field, sec.read());
    return s;
}

// Replaces the stored progress instead of merging into it: whatever the snapshot lacks is zeroed,
// deleted or handed to its section as null. The result is that of the final flush, by which time
// all the values have already been set.
bool ProgressFile::ToSettings(const ProgressSnapshot& snapshot, int levelCount) {
    Settings::SetInt(GlobalData::kCurLevel, snapshot.curLevel);
    Settings::SetInt(GlobalData::kCurPassedLevel, snapshot.curPassedLevel);
    Settings::SetInt(GlobalData::kGem, snapshot.gems);
    // Indexed by level number, with slot 0 unused. Levels missing from the snapshot keep the
    // default entry, so the loop below overwrites their old stars and scores. Should a level occur
    // twice, the last one counts.
    std::vector<LevelProgress> byLevel(static_cast<std::size_t>(levelCount) + 1);
    for (const LevelProgress& l : snapshot.levels)
        if (l.level >= 1 && l.level <= levelCount) byLevel[static_cast<std::size_t>(l.level)] = l;
    for (int n = 1; n <= levelCount; ++n) {
        Settings::SetInt(GlobalData::StarCntKey(n), byLevel[static_cast<std::size_t>(n)].stars);
        Settings::SetInt(GlobalData::LevelScoreKey(n), byLevel[static_cast<std::size_t>(n)].score);
    }
    if (snapshot.items.empty()) Settings::DeleteKey(ItemMgr::kItemDataKey);
    else Settings::SetString(ItemMgr::kItemDataKey, ItemMgr::FormatItemData(snapshot.items));
    if (snapshot.serialNumber.empty()) Settings::DeleteKey(GlobalData::kSerialNumber);
    else Settings::SetString(GlobalData::kSerialNumber, snapshot.serialNumber);
    for (const ProgressSection& sec : Sections()) {
        auto it = std::find_if(snapshot.sections.begin(), snapshot.sections.end(),
                               [&](const auto& p) { return p.first == sec.field; });
        // A section absent from the snapshot receives a null JSON value, so its write function
        // must accept null as well as the values its check function lets through.
        sec.write(it != snapshot.sections.end() ? it->second : json());
    }
    return Settings::Flush();
}

std::string ProgressFile::ToJson(const ProgressSnapshot& s) {
    // Starting from an explicit array makes an empty list come out as [], which FromJson demands;
    // a default JSON value would come out as null.
    json levels = json::array();
    for (const LevelProgress& l : s.levels) levels.push_back({{"level", l.level}, {"stars", l.stars}, {"score", l.score}});
    json items = json::array();
    for (const auto& e : s.items) items.push_back({{"id", e.id}, {"count", e.count}});
    json j = {
        {"format", kFormat},      {"version", kVersion}, {"curLevel", s.curLevel}, {"curPassedLevel", s.curPassedLevel},
        {"gems", s.gems},         {"levels", levels},    {"items", items},         {"serialNumber", s.serialNumber},
    };
    // Sections follow the fixed fields in the ordered object. A section must not use the name of a
    // fixed field, since this assignment would overwrite it.
    for (const auto& [field, value] : s.sections) j[field] = value;
    return j.dump(2) + "\n";
}

// Validates everything before touching `out`: the result is built in a local snapshot and moved
// over at the very end, so after a failure `out` is as it was and `error` names the first problem
// found. The limits for levels come from `levelCount`, so the same text can pass with one level
// table and fail with a shorter one.
bool ProgressFile::FromJson(std::string_view text, int levelCount, ProgressSnapshot& out, std::string& error) {
    // The JSON reader takes a NUL byte for the end of the text; nothing may follow the object.
    if (auto nul = text.find('\0'); nul != std::string_view::npos) {
        error = "holds a NUL byte at offset " + std::to_string(nul) + ", which is not JSON";
        return false;
    }
    json j = json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        error = "is not valid JSON";
        return false;
    }
    if (!j.is_object()) {
        error = "is not a JSON object";
        return false;
    }
    // Registered section fields count as known here, so a file holding a section's data is refused
    // when that section is not registered.
    for (const auto& item : j.items()) {
        static const std::set<std::string> kFields{"format", "version", "curLevel", "curPassedLevel",
                                                   "gems",   "levels",  "items",    "serialNumber"};
        const auto& all = Sections();
        if (!kFields.contains(item.key()) &&
            std::none_of(all.begin(), all.end(), [&](const ProgressSection& sec) { return sec.field == item.key(); })) {
            error = "unknown field \"" + item.key() + "\"";
            return false;
        }
    }
    auto fmt = j.find("format");
    if (fmt == j.end() || !fmt->is_string() || fmt->get<std::string>() != kFormat) {
        error = "is not a reefspin progress file (\"format\" must be \"" + std::string(kFormat) + "\")";
        return false;
    }
    std::int64_t v = 0;
    // Both bounds are kVersion, so exactly one version is accepted.
    if (!GetInt(j, "version", kVersion, kVersion, v, error, "")) return false;

    ProgressSnapshot s;
    // The current level starts at 1 and must also fit in 16 bits, whereas the passed level below
    // may be 0 for a player who has finished none.
    if (!GetInt(j, "curLevel", 1, std::min(levelCount, 0xffff), v, error, "")) return false;
    s.curLevel = static_cast<int>(v);
    if (!GetInt(j, "curPassedLevel", 0, levelCount, v, error, "")) return false;
    s.curPassedLevel = static_cast<std::int32_t>(v);
    if (!GetInt(j, "gems", 0, std::numeric_limits<std::int32_t>::max(), v, error, "")) return false;
    s.gems = static_cast<std::int32_t>(v);

    auto levels = j.find("levels");
    if (levels == j.end() || !levels->is_array()) {
        error = "\"levels\" must be a list";
        return false;
    }
    std::set<int> seen;
    for (std::size_t i = 0; i < levels->size(); ++i) {
        const json& l = (*levels)[i];
        std::string where = "levels[" + std::to_string(i) + "]: ";
        if (!l.is_object()) {
            error = where + "is not an object";
            return false;
        }
        if (!OnlyKeys(l, {"level", "stars", "score"}, error, where)) return false;
        LevelProgress p;
        if (!GetInt(l, "level", 1, levelCount, v, error, where)) return false;
        p.level = static_cast<int>(v);
        if (!GetInt(l, "stars", 0, 3, v, error, where)) return false;
        p.stars = static_cast<std::int32_t>(v);
        if (!GetInt(l, "score", 0, std::numeric_limits<std::int32_t>::max(), v, error, where)) return false;
        p.score = static_cast<std::int32_t>(v);
        // Checked before empty entries are dropped, so a level listed once with zeros and once
        // with stars is still a duplicate.
        if (!seen.insert(p.level).second) {
            error = where + "level " + std::to_string(p.level) + " appears twice";
            return false;
        }
        // Entries with no stars and no score are dropped, as in FromSettings; ToSettings writes
        // zeros for them anyway.
        if (p.stars != 0 || p.score != 0) s.levels.push_back(p);
    }
    // The file may list levels in any order; sorting gives the ascending order that FromSettings
    // also produces.
    std::sort(s.levels.begin(), s.levels.end(), [](const auto& a, const auto& b) { return a.level < b.level; });

    auto items = j.find("items");
    if (items == j.end() || !items->is_array()) {
        error = "\"items\" must be a list";
        return false;
    }
    std::set<int> ids;
    for (std::size_t i = 0; i < items->size(); ++i) {
        const json& it = (*items)[i];
        std::string where = "items[" + std::to_string(i) + "]: ";
        if (!it.is_object()) {
            error = where + "is not an object";
            return false;
        }
        if (!OnlyKeys(it, {"id", "count"}, error, where)) return false;
        ItemMgr::Entry e;
        if (!GetInt(it, "id", 1, 0xffff, v, error, where)) return false;
        e.id = static_cast<std::uint16_t>(v);
        if (!GetInt(it, "count", 0, std::numeric_limits<std::int32_t>::max(), v, error, where)) return false;
        e.count = static_cast<std::int32_t>(v);
        if (!ids.insert(e.id).second) {
            error = where + "item " + std::to_string(e.id) + " appears twice";
            return false;
        }
        // Items keep the order of the file, and a count of 0 is kept, unlike an empty level entry.
        s.items.push_back(e);
    }

    // The serial number may be missing or empty. Both leave the snapshot's text empty, which makes
    // ToSettings delete the stored key, so importing such a file removes the present number.
    if (auto sn = j.find("serialNumber"); sn != j.end()) {
        if (!sn->is_string()) {
            error = "\"serialNumber\" must be text";
            return false;
        }
        s.serialNumber = sn->get<std::string>();
        if (!s.serialNumber.empty() && !SerialNumber::Check(s.serialNumber)) {
            error = "\"serialNumber\" is not a valid invite code";
            return false;
        }
    }
    for (const ProgressSection& sec : Sections()) {
        auto it = j.find(sec.field);
        // A missing section is allowed and simply stays out of the snapshot; ToSettings then
        // passes null to its write function.
        if (it == j.end()) continue;
        std::string problem;
        if (!sec.check(*it, problem)) {
            error = "\"" + sec.field + "\": " + problem;
            return false;
        }
        s.sections.emplace_back(sec.field, *it);
    }
    out = std::move(s);
    return true;
}

// Picks a name but creates nothing. The stamp is in UTC and exact to the second, so a second
// backup within the same second gets "-1" before the extension, the next "-2", and so on.
std::filesystem::path ProgressFile::NewBackupPath(std::string_view why) {
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%SZ", &tm);
    std::string base = (Paths::DataDir() / ("progress-before-" + std::string(why) + "-" + stamp)).string();
    std::filesystem::path p = base + ".json";
    std::error_code ec;
    // With the error code overload a failed lookup does not throw; it counts as "does not exist"
    // and ends the search.
    for (int n = 1; std::filesystem::exists(p, ec); ++n) p = base + "-" + std::to_string(n) + ".json";
    return p;
}

bool ProgressFile::Export(const std::filesystem::path& file, std::string& error) {
    return WriteText(file, ToJson(FromSettings(LevelCount())), error);
}

// The order protects the old progress: the file is read and validated first, then the backup is
// written, and only then are the settings changed. A failure in any earlier step leaves the store
// untouched. `backup` is assigned only once the file has passed validation.
bool ProgressFile::Import(const std::filesystem::path& file, std::filesystem::path& backup, std::string& error) {
    std::string text;
    if (!ReadText(file, text, error)) return false;
    // Taken once, so that validation, backup and writing all work with the same range of levels.
    int levels = LevelCount();
    ProgressSnapshot incoming;
    if (!FromJson(text, levels, incoming, error)) {
        error = file.string() + ": " + error + "; nothing was changed";
        return false;
    }
    backup = NewBackupPath("import");
    if (!WriteText(backup, ToJson(FromSettings(levels)), error)) {
        error += "; the current progress could not be backed up, so nothing was imported";
        return false;
    }
    Settings::AllowSmallerBackup();  // the player asked for this progress in place of the old
    if (!ToSettings(incoming, levels)) {
        error = "the progress store could not be written (" + Settings::SaveError() +
                "); the previous progress is kept in " + backup.string();
        return false;
    }
    return true;
}

// Deletes only after the backup has been written. `backup` receives its path even when that write
// fails, so the path alone does not prove that a file exists.
bool ProgressFile::Reset(std::filesystem::path& backup, std::string& error) {
    backup = NewBackupPath("reset");
    if (!WriteText(backup, ToJson(FromSettings(LevelCount())), error)) {
        error += "; nothing was deleted";
        return false;
    }
    // The clock's last seen time is not progress: keeping it stops a reset from winding time back.
    bool hadClock = Settings::HasKey(CheatResistantClock::kLastSeenKey);
    std::int64_t lastSeen = Settings::GetInt64(CheatResistantClock::kLastSeenKey, 0);
    Settings::DeleteAll();
    // Restored only if the key was there before, so a reset does not create a clock entry of 0.
    // This comes after DeleteAll, which would remove it, and before the flush, so that the
    // deletion and the kept time are saved together.
    if (hadClock) Settings::SetInt64(CheatResistantClock::kLastSeenKey, lastSeen);
    if (!Settings::Flush()) {
        error = "the progress store could not be written (" + Settings::SaveError() + ")";
        return false;
    }
    return true;
}

}  // namespace rs
