// Ring grid geometry: ids, slot positions, the reverse search and the neighbour rule.
#include "board/GameMap.h"

#include <array>
#include <charconv>
#include <cmath>

#include "board/Ball.h"
#include "platform/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace rs {

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr double kCentreExitFactor = 0.15425145626068115;
// Layer l has 6 * (l + 2) slots, which over layers 0 to 19 adds up to 3 * 400 + 180 = 1380.
constexpr int kSearchSlots = 3 * GameMap::kSearchLayers * GameMap::kSearchLayers + 9 * GameMap::kSearchLayers;

// Corner of a layer's hexagon, layer + 2 diameters from the centre. Phase 0 points straight up;
// phase 1 is at about (0.87r, 0.5r).
Vec3 Corner(float d, int layer, int phase) {
    const float r = d * static_cast<float>(layer + 2);
    const float angle = static_cast<float>(-60 * phase) * kDegToRad;
    // (0, r) turned by angle: clockwise by 60 degrees per phase.
    return {-r * std::sin(angle), r * std::cos(angle), 0.0f};
}

int NextPhase(int phase) { return phase == 5 ? 0 : phase + 1; }
int PrevPhase(int phase) { return phase == 0 ? 5 : phase - 1; }

// Walks the straight side from this phase's corner to the next in layer + 2 equal steps. A
// hexagon's side equals its corner radius, so neighbouring slots on a side lie one diameter apart.
Vec3 SlotPosition(float d, int layer, int phase, int index) {
    const Vec3 a = Corner(d, layer, phase);
    if (index == 0) return a;
    const Vec3 b = Corner(d, layer, NextPhase(phase));
    const float t = static_cast<float>(index) / static_cast<float>(layer + 2);
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
}

// Local positions of the searched slots, in visiting order, for the diameter they were made with.
struct SlotTable {
    float diameter = -1.0f;
    std::array<Vec2, kSearchSlots> pos{};
    std::array<SlotAddress, kSearchSlots> address{};
};

// Rebuilds the shared table when the ball diameter has changed since the last call. The loops run
// layer, phase, index because GetBallLocalPosition looks positions up by BallDic::FlatIndex;
// another order would hand out wrong positions.
const SlotTable& Slots() {
    static SlotTable table;
    if (table.diameter != GameMap::mBallDiameter) {
        int n = 0;
        for (int l = 0; l < GameMap::kSearchLayers; ++l)
            for (int p = 0; p < 6; ++p)
                for (int i = 0; i <= l + 1; ++i, ++n) {
                    const Vec3 v = SlotPosition(GameMap::mBallDiameter, l, p, i);
                    table.pos[n] = {v.x, v.y};
                    table.address[n] = {l, p, i};
                }
        table.diameter = GameMap::mBallDiameter;
    }
    return table;
}

}  // namespace

namespace {
// Decimal digits of v at p; returns the end.
char* AppendInt(char* p, int v) {
    // Negating as unsigned keeps the lowest int in range, where -v would overflow.
    unsigned u = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
    if (v < 0) *p++ = '-';
    char digits[10];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u && n < 10);
    while (n) *p++ = digits[--n];
    return p;
}
}  // namespace

std::string GameMap::BallID(int layer, int phase, int index) {
    // Three ints of at most 11 characters and two separators need 35.
    char buf[36];
    char* p = AppendInt(buf, layer);
    *p++ = '_';
    p = AppendInt(p, phase);
    *p++ = '_';
    p = AppendInt(p, index);
    return std::string(buf, p);
}

// Parts after the third are ignored, so 1_2_3_4 reads as 1, 2, 3. The results are written only at
// the end, so a bad part never leaves a mix of parsed values and -1.
void GameMap::ParseBallID(std::string_view ballID, int& layer, int& phase, int& index) {
    int out[3] = {-1, -1, -1};
    std::size_t start = 0;
    std::string problem;
    for (int k = 0; k < 3; ++k) {
        if (start > ballID.size()) {
            problem = "has fewer than three parts";
            break;
        }
        std::size_t stop = ballID.find('_', start);
        if (stop == std::string_view::npos) stop = ballID.size();
        const std::string_view piece = ballID.substr(start, stop - start);
        int value = 0;
        const char* first = piece.data();
        const char* last = piece.data() + piece.size();
        // from_chars takes a minus sign but not a plus, so a plus is stepped over.
        if (first != last && *first == '+') ++first;
        auto [ptr, ec] = std::from_chars(first, last, value);
        if (piece.empty() || ec != std::errc() || ptr != last) {
            problem = "part \"" + std::string(piece) + "\" is not a number";
            break;
        }
        out[k] = value;
        start = stop + 1;
    }
    if (!problem.empty()) {
        Log::Error("ParseBallID:\"" + std::string(ballID) + "\" " + problem);
        layer = phase = index = -1;
        return;
    }
    layer = out[0];
    phase = out[1];
    index = out[2];
}

Vec3 GameMap::GetBallLocalPosition(int layer, int phase, int index) {
    // The searched slots come from the table (same arithmetic, made once per diameter); the
    // table's order is the flat order.
    const int flat = BallDic::FlatIndex(layer, phase, index);
    if (flat >= 0 && layer < kSearchLayers) {
        const Vec2 p = Slots().pos[static_cast<std::size_t>(flat)];
        return {p.x, p.y, 0.0f};
    }
    return SlotPosition(mBallDiameter, layer, phase, index);
}

SceneObject* GameMap::GetCenter() const { return mCenter.Get(); }

// Turns the point back by the centre's rotation, then compares it with the unturned slot table
// scaled to the centre. Slots are tried from the inner layer outwards and the first empty match
// wins. Squares of neighbouring slots overlap, so a point over a ball can still yield an empty
// slot beside it.
std::string GameMap::GetBallIDByPosition(Vec3 position) const {
    const SceneObject* centre = mCenter.Get();
    if (!centre) return {};
    const Vec3 c = centre->Position();
    const float theta = centre->LocalEuler().z;
    const float s = centre->LocalScale().x;
    const float d = mBallDiameter;
    const Vec2 offset = Vec2{position.x - c.x, position.y - c.y}.Rotated(-theta);
    const float u = offset.x + c.x;
    const float v = offset.y + c.y;
    const float dist = Vec2{u - c.x, v - c.y}.Length();
    // Points too near the centre have no slot: with diameter 10 and scale 1 the limit is about
    // 2.31.
    if (static_cast<double>(d) * 1.5 * kCentreExitFactor * static_cast<double>(s) > static_cast<double>(dist)) return {};
    const SlotTable& slots = Slots();
    const float h = d * 0.5f * s;
    for (int n = 0; n < kSearchSlots; ++n) {
        const float cy = c.y + s * slots.pos[n].y;
        if (!(cy - h <= v && v < cy + h)) continue;
        const float cx = c.x + s * slots.pos[n].x;
        if (!(cx - h < u && u <= cx + h)) continue;
        const SlotAddress& a = slots.address[n];
        if (mBallDic.Find(a.layer, a.phase, a.index)) continue;
        return BallID(a.layer, a.phase, a.index);
    }
    return {};
}

// Side slots touch two slots in their own layer, two in the next and two in the previous one;
// corners touch two, three and one. Layer 0 has no layer below, which leaves four or five.
// Example: (1, 0, 2) gives (1, 0, 1), (1, 1, 0), (2, 0, 2), (2, 0, 3), (0, 0, 1), (0, 1, 0).
int GameMap::NeighbourSlots(int layer, int phase, int index, SlotAddress out[6]) {
    int n = 0;
    const int l = layer, p = phase, i = index;
    if (i != 0) {
        out[n++] = {l, p, i - 1};
        out[n++] = (i == l + 1) ? SlotAddress{l, NextPhase(p), 0} : SlotAddress{l, p, i + 1};
        out[n++] = {l + 1, p, i};
        out[n++] = {l + 1, p, i + 1};
        if (l > 0) {
            out[n++] = {l - 1, p, i - 1};
            out[n++] = (i == l + 1) ? SlotAddress{l - 1, NextPhase(p), 0} : SlotAddress{l - 1, p, i};
        }
    } else {
        out[n++] = {l, PrevPhase(p), l + 1};
        out[n++] = {l, p, 1};
        out[n++] = {l + 1, PrevPhase(p), l + 2};
        out[n++] = {l + 1, p, 1};
        out[n++] = {l + 1, p, 0};
        if (l > 0) out[n++] = {l - 1, p, 0};
    }
    return n;
}

std::vector<std::string> GameMap::GetNeibourBalls(int layer, int phase, int index, bool findSlot) const {
    SlotAddress slots[6];
    const int n = NeighbourSlots(layer, phase, index, slots);
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k)
        if (findSlot || mBallDic.Find(slots[k].layer, slots[k].phase, slots[k].index))
            out.push_back(BallID(slots[k].layer, slots[k].phase, slots[k].index));
    return out;
}

std::vector<std::string> GameMap::GetNeibourBalls(std::string_view ballID, bool findSlot) const {
    int l, p, i;
    ParseBallID(ballID, l, p, i);
    // A failed parse gives -1 for each part, so a malformed id has no neighbours.
    if (l < 0 || i < 0) return {};
    return GetNeibourBalls(l, p, i, findSlot);
}

}  // namespace rs
