#include "authoring/TestLevel.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <fstream>
#include <limits>

#include <nlohmann/json.hpp>

#include "board/GameMap.h"
#include "board/MapReader.h"
#include "platform/file/AtomicFile.h"
#include "platform/Log.h"

namespace rs {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr double kCentreExitFactor = 0.15425145626068115;
constexpr int kGeneratedGridSize = 20;

// Input keys copied unchanged, with their map-file names, in the order they are written.
constexpr std::pair<const char*, const char*> kCopiedKeys[] = {
    {"punishmentUpperLimit", "PunishmentUpperLimit"},
    {"numPunishmentBubbles", "NumPunishmentBubbles"},
    {"iceProbability", "IceProbability"},
    {"rockProbability", "RockProbability"},
    {"skullProbability", "SkullProbability"},
    {"spreadingIceProbability", "SpreadingIceProbability"},
    {"startingNewBubbles", "StartingNewBubbles"},
    {"lowFriction", "LowFriction"},
};

struct CellKind {
    int ballType;
    int colorType;
};

// The map ball a cell code stands for; none for codes that draw no ball or are not supported.
// Beyond the list format's own codes, 17 to 20 draw the colours Brown to White (code − 10), and
// −5 and −6 the splitting and the colour-changing ball, which the later zones need.
std::optional<CellKind> KindOfCode(int code) {
    if (code >= 1 && code <= 6) return CellKind{0, code};
    if (code >= 17 && code <= 20) return CellKind{0, code - 10};
    switch (code) {
        case -5: return CellKind{5, 0};
        case -6: return CellKind{6, 0};
        case 7: return CellKind{2, 0};
        case 9: return CellKind{3, 0};
        case -2: return CellKind{7, 0};
        case -3: return CellKind{1, 0};
        case -4: return CellKind{8, 0};
        case -8: return CellKind{4, 0};
        default: return std::nullopt;
    }
}

bool IsSupportedCode(int code) { return code == 0 || code == -1 || KindOfCode(code).has_value(); }

// An integer's decimal digits at the end of a text, as std::to_string writes them.
void AppendInt(std::string& text, int value) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.append(digits, end);
}

// As the map reader reads an integer: its text form parsed. A JSON integer's text is its decimal
// digits, which parse exactly when the value fits, so a layout of integers skips the text.
bool ReadInt(const json& v, int& out) {
    if (v.is_number_unsigned()) {
        const auto n = v.get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(n);
        return true;
    }
    if (v.is_number_integer()) {
        const auto n = v.get<std::int64_t>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(n);
        return true;
    }
    return MapReader::ParseIntText(MapReader::TextForm(v), out);
}

// "LoadMap:12: \"X\" is missing" -> "\"X\" is missing": the importer names the level itself.
std::string WithoutReaderPrefix(const std::string& line, const std::string& mapName) {
    const std::string prefix = "LoadMap:" + mapName + ": ";
    return line.rfind(prefix, 0) == 0 ? line.substr(prefix.size()) : line;
}

// The copied values as the game's reader checks them, whether or not it reads them for this
// map (a probability is only read when the map has random balls); empty when all read.
std::string CheckCopiedValues(const json& map, const std::string& mapName) {
    const MapReader r(mapName);
    LogCapture capture(LogCapture::Mode::Hold);
    int n = 0;
    float share = 0;
    bool flag = false;
    std::vector<int> colours;
    bool ok = true;
    for (const char* key : {"PunishmentUpperLimit", "NumPunishmentBubbles"})
        if (ok && map.contains(key)) ok = r.Int(map, key, n);
    for (const char* key : {"IceProbability", "RockProbability", "SkullProbability", "SpreadingIceProbability"})
        if (ok && map.contains(key)) ok = r.Probability(map, key, share);
    if (ok && map.contains("StartingNewBubbles")) ok = r.ColourArray(map, "StartingNewBubbles", colours);
    if (ok) ok = r.OptionalBool(map, "LowFriction", flag);
    if (ok) return {};
    for (const LogEntry& e : capture.Entries())
        if (e.level == LogLevel::Error) return WithoutReaderPrefix(e.text, mapName);
    return "a copied value does not read";
}

// Where a parse failed, as line and column (both from 1) of the byte offset.
std::string LineAndColumn(const std::string& text, std::size_t offset) {
    offset = std::min(offset, text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t k = 0; k < offset; ++k) {
        if (text[k] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The document of a text, or none with the reader's position of the problem (as json::parse
// with exceptions off, which discards the document on any problem).
std::optional<json> ParseDocument(const std::string& text, std::size_t& problemAt) {
    json doc;
    if (!MapReader::ReadDocument(text, doc, nullptr, &problemAt)) return std::nullopt;
    return doc;
}

// Says in words what is wrong where the reader stopped (position: the bytes it had read).
std::string DescribeJsonProblem(const std::string& text, std::size_t position) {
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return "the file is empty";
    // The parser reports how many bytes it had read: the last of them is where it stopped.
    const std::size_t at = position > 0 ? position - 1 : 0;
    std::string what;
    if (at >= text.size()) {
        what = "the text ends before the JSON is complete (a bracket, brace or quote is not closed)";
    } else {
        // The word that stands there, as the author sees it in the file.
        std::size_t end = at;
        while (end < text.size() && end - at < 20 && std::string_view(" \t\r\n,:[]{}\"").find(text[end]) == std::string_view::npos)
            ++end;
        const std::string shown = end > at ? text.substr(at, end - at) : text.substr(at, 1);
        bool printable = true;
        for (char c : shown) printable = printable && static_cast<unsigned char>(c) >= 0x20;
        what = (printable ? "unexpected \"" + shown + "\"" : std::string("an unexpected control character")) +
               "; the text is not valid JSON here";
    }
    return LineAndColumn(text, std::min(at, text.size())) + ": " + what;
}

}  // namespace

std::string TestLevel::BallID(int layer, int phase, int index) {
    return std::to_string(layer) + "_" + std::to_string(phase) + "_" + std::to_string(index);
}

namespace {

// Sine and cosine of a hexagon corner's angle, -60 degrees per phase. The slot search asks for
// them thousands of times per cell of a large layout, so the six are worked out once, by the same
// run-time functions as every other angle (the angle passes through a volatile so that the
// compiler cannot work them out in its own way instead).
std::pair<float, float> CornerDirection(int phase) {
    if (phase < 0 || phase > 5) {
        const float a = static_cast<float>(-60 * phase) * kDegToRad;
        return {std::sin(a), std::cos(a)};
    }
    static const std::array<std::pair<float, float>, 6> table = [] {
        std::array<std::pair<float, float>, 6> t{};
        for (int p = 0; p < 6; ++p) {
            volatile float angle = static_cast<float>(-60 * p) * kDegToRad;
            const float a = angle;
            t[static_cast<std::size_t>(p)] = {std::sin(a), std::cos(a)};
        }
        return t;
    }();
    return table[static_cast<std::size_t>(phase)];
}

// Corner `phase` of the hexagon of `layer` (radius distance × (layer + 2)).
Vec3 Corner(float distance, int layer, int phase) {
    const float r = distance * static_cast<float>(layer + 2);
    const auto [sin, cos] = CornerDirection(phase);
    return Vec3{-r * sin, r * cos, 0};
}

// Slot `index` along the side from corner a to the next corner b of that layer.
Vec3 AlongSide(Vec3 a, Vec3 b, int layer, int index) {
    if (index == 0) return a;
    const float t = static_cast<float>(index) / static_cast<float>(layer + 2);
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), 0};
}

}  // namespace

Vec3 TestLevel::GetBallLocalPosition(int layer, int phase, int index) const {
    const Vec3 a = Corner(distance, layer, phase);
    if (index == 0) return a;
    return AlongSide(a, Corner(distance, layer, phase == 5 ? 0 : phase + 1), layer, index);
}

std::string TestLevel::GetBallIDByPosition(Vec3 position, Vec3 mCenter) const {
    const std::optional<Slot> slot = FindSlot(position, mCenter);
    return slot ? BallID(slot->layer, slot->phase, slot->index) : std::string();
}

std::optional<TestLevel::Slot> TestLevel::FindSlot(Vec3 position, Vec3 mCenter) const {
    const float s = 1.0f;
    const Vec2 offset = Vec2{position.x - mCenter.x, position.y - mCenter.y}.Rotated(-30.0f);
    const float u = offset.x + mCenter.x, v = offset.y + mCenter.y;
    const float dist = Vec2{u - mCenter.x, v - mCenter.y}.Length();
    if (static_cast<double>(distance) * 1.5 * kCentreExitFactor * s > static_cast<double>(dist)) return std::nullopt;
    if (!(distance > 0.0f)) return std::nullopt;
    const float h = distance * 0.5f * s;
    const float du = u - mCenter.x, dv = v - mCenter.y;
    auto inside = [&](Vec3 q) {
        return q.y * s - h <= dv && dv < q.y * s + h && q.x * s - h < du && du <= q.x * s + h;
    };
    // The slots' squares are a slot apart along each side of the hexagon of layer l (radius
    // distance × (l + 2), sides at 0.866 of it), so only a few layers, and along each side only
    // the slots next to the point's projection, can hold it. Of those, the first in layer,
    // phase, index order is the answer, as a walk over every slot would give.
    const float r = dist / distance;
    const int lo = std::max(0, static_cast<int>(std::floor(r - 0.75f)) - 3);
    const int hi = std::min(numberRow - 1, static_cast<int>(std::ceil((r + 0.75f) / 0.8660254f)) - 1);
    for (int l = lo; l <= hi; ++l)
        for (int p = 0; p < 6; ++p) {
            // The side's two corners, worked out once for the slots tried along it.
            const Vec3 a = Corner(distance, l, p);
            const Vec3 b = Corner(distance, l, p == 5 ? 0 : p + 1);
            const float ex = b.x - a.x, ey = b.y - a.y;
            const float len2 = ex * ex + ey * ey;
            const float t = len2 > 0 ? ((du - a.x) * ex + (dv - a.y) * ey) / len2 : 0.0f;
            const int near = static_cast<int>(std::lround(t * static_cast<float>(l + 2)));
            for (int i = std::max(0, near - 1); i <= std::min(l + 1, near + 1); ++i)
                if (inside(AlongSide(a, b, l, i))) return Slot{l, p, i};
        }
    return std::nullopt;
}

bool TestLevel::ConvertLevel(const std::vector<int>& ballList) {
    listBall.clear();
    ballCenter.reset();
    numberRow = static_cast<int>(std::sqrt(static_cast<double>(ballList.size())));
    while (static_cast<std::size_t>(numberRow) * numberRow > ballList.size()) --numberRow;
    while (static_cast<std::size_t>(numberRow + 1) * (numberRow + 1) <= ballList.size()) ++numberRow;
    const int n = numberRow;
    const float d = distance;
    const std::size_t used = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    listBall.reserve(used - static_cast<std::size_t>(std::count(ballList.begin(), ballList.begin() + used, 0)));
    for (int r = 0; r < n; ++r)
        for (int j = 0; j < n; ++j) {
            const int code = ballList[static_cast<std::size_t>(j + n * r)];
            if (code == 0) continue;
            Cell cell;
            cell.row = r;
            cell.column = j;
            cell.code = code;
            cell.position = {d * static_cast<float>(j) + d * static_cast<float>(r) * 0.5f,
                             -d * static_cast<float>(r) * 1.7320509f * 0.5f, -1.0f};
            AppendInt(cell.name, j + r / 2);  // a few characters: no allocation
            cell.name += ',';
            AppendInt(cell.name, r);
            cell.name += ',';
            AppendInt(cell.name, code);
            if (code == -1 && !ballCenter) {
                ballCenter = listBall.size();
                posCenter = {j + r / 2, r};
                centerPosition = cell.position;
            }
            listBall.push_back(std::move(cell));
        }
    if (!ballCenter) return false;
    for (Cell& c : listBall) c.position = c.position - centerPosition;
    return true;
}

std::vector<int> TestLevel::TestAutoGenLevel() {
    const int n = kGeneratedGridSize;
    const int radius = numberLayer;
    std::vector<int> grid(static_cast<std::size_t>(n * n), 0);
    auto at = [&](int r, int j) -> int& { return grid[static_cast<std::size_t>(j + n * r)]; };
    for (int r = 0; r <= 2 * radius && r < n; ++r)
        for (int j = std::max(0, radius - r); j <= std::min(2 * radius, 3 * radius - r) && j < n; ++j) at(r, j) = -2;
    if (radius < n) {
        at(radius, radius) = -1;
        const std::pair<int, int> ring[] = {{radius, radius - 1},     {radius, radius + 1}, {radius - 1, radius},
                                            {radius - 1, radius + 1}, {radius + 1, radius - 1}, {radius + 1, radius}};
        for (auto [r, j] : ring)
            if (r >= 0 && r < n && j >= 0 && j < n) at(r, j) = 0;
    }
    if (Log::IsHeard(LogLevel::Debug)) {  // the drawing is only made for someone who reads it
        std::string text;
        for (int r = 0; r < n; ++r) {
            text += std::string(static_cast<std::size_t>(r), ' ');
            for (int j = 0; j < n; ++j) {
                if (j) text += ',';
                text += std::to_string(at(r, j));
            }
            text += '\n';
        }
        Log::Debug(text);
    }
    return grid;
}

namespace {

// One level object to map text, or none after logging why.
std::optional<std::string> ConvertOne(TestLevel& tl, const json& level, int position) {
    // Made only for a message: most levels convert without one.
    const auto label = [position] { return "TestLevel:level at position " + std::to_string(position); };
    if (!level.is_object()) {
        Log::Error(label() + " is not an object");
        return std::nullopt;
    }
    auto colours = level.find("numColors");
    if (colours == level.end()) {
        Log::Error(label() + " has no \"numColors\"");
        return std::nullopt;
    }

    std::vector<int> grid;
    if (auto layout = level.find("layout"); layout != level.end()) {
        if (!layout->is_array()) {
            Log::Error(label() + ": \"layout\" is not an array");
            return std::nullopt;
        }
        grid.reserve(layout->size());
        for (std::size_t k = 0; k < layout->size(); ++k) {
            int code = 0;
            if (!ReadInt((*layout)[k], code)) {
                Log::Error(label() + ": \"layout\" entry " + std::to_string(k) + " is not an integer");
                return std::nullopt;
            }
            grid.push_back(code);
        }
    } else if (auto layers = level.find("numLayers"); layers != level.end()) {
        int radius = 0;
        if (!ReadInt(*layers, radius) || radius < 1 || 2 * radius >= kGeneratedGridSize) {
            Log::Error(label() + ": \"numLayers\" " + MapReader::TextForm(*layers) + " is not a radius from 1 to 9");
            return std::nullopt;
        }
        if (!ReadInt(*colours, tl.numberColor)) {
            Log::Error(label() + ": \"numColors\" " + MapReader::TextForm(*colours) + " is not an integer");
            return std::nullopt;
        }
        tl.numberLayer = radius;
        grid = tl.TestAutoGenLevel();
    } else {
        Log::Error(label() + " has neither \"layout\" nor \"numLayers\"");
        return std::nullopt;
    }

    if (!tl.ConvertLevel(grid)) {
        Log::Error(label() + " has no centre cell (-1) in its " + std::to_string(tl.NumberRow()) + "x" +
                   std::to_string(tl.NumberRow()) + " grid");
        return std::nullopt;
    }
    // The ball entries are small objects of five integers; they are written as the JSON writer
    // would write them, without building a JSON value for each.
    std::string list;
    int randomCount = 0;
    for (const TestLevel::Cell& cell : tl.Cells()) {
        if (!IsSupportedCode(cell.code)) {
            Log::Error(label() + ": row " + std::to_string(cell.row) + ", column " + std::to_string(cell.column) +
                       " has the unsupported cell code " + std::to_string(cell.code));
            return std::nullopt;
        }
        if (cell.code == -1) continue;
        const std::optional<TestLevel::Slot> slot = tl.FindSlot(cell.position, Vec3{});
        if (!slot) {
            Log::Warning(label() + ": cell " + cell.name + " (row " + std::to_string(cell.row) + ", column " +
                         std::to_string(cell.column) + ") finds no ring slot (it lies inside the centre ball or beyond "
                         "the rings) and is left out");
            continue;
        }
        const auto kind = KindOfCode(cell.code);
        list += list.empty() ? "[{\"BallType\":" : ",{\"BallType\":";
        AppendInt(list, kind->ballType);
        list += ",\"ColorType\":";
        AppendInt(list, kind->colorType);
        list += ",\"Layer\":";
        AppendInt(list, slot->layer);
        list += ",\"Phase\":";
        AppendInt(list, slot->phase);
        list += ",\"Index\":";
        AppendInt(list, slot->index);
        list += '}';
        if (cell.code == -2) ++randomCount;
    }
    list += list.empty() ? "[]" : "]";
    // The keys in the order the JSON writer would keep them in an ordered object: the centre, the
    // copied values, the colours, then the list and its count of random balls.
    std::string text = "{\"Center\":{\"Position\":[0,0,0]}";
    for (const auto& [from, to] : kCopiedKeys)
        if (auto it = level.find(from); it != level.end()) {
            text += ",\"";
            text += to;
            text += "\":";
            text += it->dump();
        }
    text += ",\"NumColors\":";
    text += colours->dump();
    text += ",\"BallList\":";
    text += list;
    text += ",\"NumberBallRandom\":";
    AppendInt(text, randomCount);
    text += '}';
    return text;
}

}  // namespace

std::optional<std::string> TestLevel::ConvertLevelText(const std::string& levelJson, int position) {
    json level = json::parse(levelJson, nullptr, false);
    if (level.is_discarded()) {
        Log::Error("TestLevel:level at position " + std::to_string(position) + " is not JSON");
        return std::nullopt;
    }
    return ConvertOne(*this, level, position);
}

bool TestLevel::SaveData(int level, const std::string& data) {
    const fs::path file = outputFolder / (std::to_string(level) + ".txt");
    FileResult written = WriteFileAtomically(file, data);
    std::error_code ec;
    if (!written && !outputFolder.empty() && !fs::exists(outputFolder, ec)) {  // made by the first map it gets
        fs::create_directories(outputFolder, ec);
        written = WriteFileAtomically(file, data);
    }
    if (!written) {
        Log::Error("TestLevel:" + written.error);
        return false;
    }
    return true;
}

namespace {

// CheckMapText for a map just converted from a level object. The copied values are checked as
// they stand in the level: the reader checks each by its text form, and a value written into the
// map and read back has the same text, so the map text need not be read a second time for them.
std::string CheckConverted(int number, const json& level, const std::string& text) {
    const std::string name = std::to_string(number);
    json copied = json::object();
    for (const auto& [from, to] : kCopiedKeys)
        if (auto it = level.find(from); it != level.end()) copied[to] = *it;
    if (std::string problem = CheckCopiedValues(copied, name); !problem.empty()) return problem;
    return WithoutReaderPrefix(GameMap::CheckMapText(name, text, false), name);
}

}  // namespace

std::string TestLevel::CheckMapText(int number, const std::string& text) {
    const std::string name = std::to_string(number);
    const json map = json::parse(text, nullptr, false);
    if (map.is_object())
        if (std::string copied = CheckCopiedValues(map, name); !copied.empty()) return copied;
    return WithoutReaderPrefix(GameMap::CheckMapText(name, text, false), name);
}

TestLevel::Result TestLevel::ReadMap() {
    Result result;
    if (!(distance > 0.0f) || !std::isfinite(distance)) {
        Log::Error("TestLevel:the cell spacing (distance) is " + MapReader::TextForm(json(distance)) +
                   "; it must be a number above 0, or every cell would miss its slot");
        result.listOk = false;
        return result;
    }
    // The JSON reader stops at a NUL byte; whatever follows it is garbage like any other.
    if (const auto nul = textLevel.find('\0'); nul != std::string::npos) {
        Log::Error("TestLevel:" + sourceName + ": a NUL byte at offset " + std::to_string(nul) + " is not JSON");
        result.listOk = false;
        return result;
    }
    std::size_t problemAt = 0;
    std::optional<json> parsed = ParseDocument(textLevel, problemAt);
    if (!parsed) {
        Log::Error("TestLevel:" + sourceName + ": " + DescribeJsonProblem(textLevel, problemAt));
        result.listOk = false;
        return result;
    }
    const json& doc = *parsed;
    const auto levels = doc.is_object() ? doc.find("levels") : doc.end();
    if (!doc.is_object() || levels == doc.end() || !levels->is_array()) {
        Log::Error("TestLevel:" + sourceName + " has no \"levels\" array");
        result.listOk = false;
        return result;
    }
    for (std::size_t k = 0; k < levels->size(); ++k) {
        const int i = static_cast<int>(k);
        if (i < indexStart || i > indexEnd) continue;
        if (std::int64_t(i) + numberFrom > std::numeric_limits<std::int32_t>::max() || i + std::int64_t(numberFrom) < 0) {
            Log::Error("TestLevel:level " + std::to_string(i) + " would be numbered beyond 32 bits");
            ++result.failed;
            continue;
        }
        auto text = ConvertOne(*this, (*levels)[k], i);
        if (!text) {
            ++result.failed;
            continue;
        }
        Log::Debug(*text);
        if (const std::string problem = CheckConverted(i + numberFrom, (*levels)[k], *text); !problem.empty()) {
            Log::Error("TestLevel:level at position " + std::to_string(i) + ": the game would not load its map " +
                       std::to_string(i + numberFrom) + ".txt: " + problem + "; nothing written");
            ++result.failed;
            continue;
        }
        if (SaveData(i + numberFrom, *text)) ++result.written;
        else ++result.failed;
    }
    return result;
}

std::string TestLevelData::LoadFile(const std::string& input) {
    const std::string marker = "\"nTimes\":1";
    // The marker cannot overlap itself, so one forward scan finds every occurrence, the last one
    // included (a backward search would compare at every position of a text without any).
    std::vector<std::size_t> found;
    for (std::size_t at = input.find(marker); at != std::string::npos; at = input.find(marker, at + 1))
        found.push_back(at);
    const bool told = Log::IsHeard(LogLevel::Info);  // the position lines are only made to be read
    if (told)
        Log::Info((found.empty() ? std::string("-1") : std::to_string(found.front())) + "-" +
                  (found.empty() ? std::string("-1") : std::to_string(found.back())));
    if (found.empty()) return input;
    // Each label goes two characters before its marker. The scan position is logged as it stands
    // in the growing text: 15 characters past the marker found there, and never short of the
    // marker's first character once a label (past 999 levels) is longer than that step.
    std::string text;
    std::size_t copied = 0, inserted = 0;
    for (std::size_t k = 1; k <= found.size(); ++k) {
        const std::size_t at = found[k - 1];
        const std::size_t before = at >= 2 ? at - 2 : 0;
        const std::string label = "\"Level_\":" + std::to_string(k) + ",\n";
        text.append(input, copied, before - copied);
        text += label;
        copied = before;
        if (told) Log::Info(std::to_string(at + inserted + std::max<std::size_t>(15, label.size() + 1)));
        inserted += label.size();
    }
    text.append(input, copied, std::string::npos);
    return text;
}

bool TestLevelData::LoadFile(const fs::path& inFile, const fs::path& outFile) {
    std::string text;
    if (const FileResult read = ReadWholeFile(inFile, text); !read) {
        Log::Error("TestLevelData:" + read.error);
        return false;
    }
    if (const FileResult written = WriteFileAtomically(outFile, LoadFile(text)); !written) {
        Log::Error("TestLevelData:" + written.error);
        return false;
    }
    return true;
}

}  // namespace rs
