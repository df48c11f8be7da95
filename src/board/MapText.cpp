#include "board/MapText.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

namespace rs::MapText {

namespace {

void AppendInt(std::string& out, int v) {
    char buf[16];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    (void)ec;
    out.append(buf, end);
}

// A decimal exactly as the JSON library writes it (shortest text that reads back the same,
// "1.0" for a whole number, "null" for what is not finite).
void AppendDecimal(std::string& out, float v) {
    const double d = v;
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    char buf[64];
    out.append(buf, nlohmann::detail::to_chars(buf, buf + sizeof buf, d));
}

// "key":value and the character after it.
void AppendField(std::string& out, const char* key, int value, char after = ',') {
    out += '"';
    out += key;
    out += "\":";
    AppendInt(out, value);
    out += after;
}

}  // namespace

// Written straight into the text, key by key: the map is a handful of numbers and a list of
// five-number entries, and a JSON document built first cost an allocation per value.
std::string Write(const Map& map) {
    std::string out;
    out.reserve(160 + map.balls.size() * 72);
    out += "{\"Center\":{\"Position\":[";
    AppendDecimal(out, map.center.x);
    out += ',';
    AppendDecimal(out, map.center.y);
    out += ',';
    AppendDecimal(out, map.center.z);
    out += "]},";
    AppendField(out, "PunishmentUpperLimit", map.punishmentUpperLimit);
    AppendField(out, "NumPunishmentBubbles", map.numPunishmentBubbles);
    if (!map.startingNewBubbles.empty()) {
        out += "\"StartingNewBubbles\":[";
        for (std::size_t i = 0; i < map.startingNewBubbles.size(); ++i) {
            if (i) out += ',';
            AppendInt(out, map.startingNewBubbles[i]);
        }
        out += "],";
    }
    if (map.lowFriction) out += "\"LowFriction\":true,";
    AppendField(out, "NumColors", map.numColors);
    out += "\"BallList\":[";
    for (std::size_t i = 0; i < map.balls.size(); ++i) {
        const BallSignificantData& b = map.balls[i];
        out += i ? ",{" : "{";
        AppendField(out, "BallType", static_cast<int>(b.mBallType));
        AppendField(out, "ColorType", static_cast<int>(b.mColorType));
        AppendField(out, "Layer", b.mLayer);
        AppendField(out, "Phase", b.mPhase);
        AppendField(out, "Index", b.mIndex, '}');
    }
    out += "],\"NumberBallRandom\":0}";
    return out;
}

}  // namespace rs::MapText
