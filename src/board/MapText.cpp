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

void AppendKey(std::string& out, const char* key) {
    out += '"';
    out += key;
    out += "\":";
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
    AppendKey(out, "PunishmentUpperLimit");
    AppendInt(out, map.punishmentUpperLimit);
    out += ',';
    AppendKey(out, "NumPunishmentBubbles");
    AppendInt(out, map.numPunishmentBubbles);
    out += ',';
    if (!map.startingNewBubbles.empty()) {
        AppendKey(out, "StartingNewBubbles");
        out += '[';
        for (std::size_t i = 0; i < map.startingNewBubbles.size(); ++i) {
            if (i) out += ',';
            AppendInt(out, map.startingNewBubbles[i]);
        }
        out += "],";
    }
    if (map.lowFriction) out += "\"LowFriction\":true,";
    AppendKey(out, "NumColors");
    AppendInt(out, map.numColors);
    out += ",\"BallList\":[";
    for (std::size_t i = 0; i < map.balls.size(); ++i) {
        const BallSignificantData& b = map.balls[i];
        out += i ? ",{" : "{";
        AppendKey(out, "BallType");
        AppendInt(out, static_cast<int>(b.mBallType));
        out += ',';
        AppendKey(out, "ColorType");
        AppendInt(out, static_cast<int>(b.mColorType));
        out += ',';
        AppendKey(out, "Layer");
        AppendInt(out, b.mLayer);
        out += ',';
        AppendKey(out, "Phase");
        AppendInt(out, b.mPhase);
        out += ',';
        AppendKey(out, "Index");
        AppendInt(out, b.mIndex);
        out += '}';
    }
    out += "],\"NumberBallRandom\":0}";
    return out;
}

}  // namespace rs::MapText
