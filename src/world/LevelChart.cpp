/*
 * Draws the level report as two bar panels on a pixel canvas, one column per level in report
 * order. Draw first derives column width, picture size and shot scale from the report, then paints
 * panels, grid, bars, zone lines and labels. Later fills overwrite earlier ones, so that order
 * decides what stays visible.
 */
#include "world/LevelChart.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace rs {

namespace {

constexpr std::uint32_t kBack = 0x10213dffu;
constexpr std::uint32_t kPanel = 0x18305aff;
constexpr std::uint32_t kGrid = 0x2c4a7aff;
constexpr std::uint32_t kZoneLine = 0x8fa9d6ff;
constexpr std::uint32_t kText = 0xe8eef8ff;
constexpr std::uint32_t kWin = 0x4cc38aff;
constexpr std::uint32_t kShort = 0xf0a040ff;  // a level below the three-in-ten mark
constexpr std::uint32_t kNone = 0xff4359ff;   // won by no seed, or with errors
constexpr std::uint32_t kShots = 0x3b94ebff;
constexpr std::uint32_t kWorst = 0xf2c1c0ff;

// 3 × 5 digits and a percent sign, one row of three bits per line.
const std::uint8_t kGlyphs[11][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7},
    {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}, {5, 1, 2, 4, 5},
};

class Canvas {
public:
    Canvas(int w, int h) : mPic{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w * h), kBack)} {}

    void Fill(int x0, int y0, int x1, int y1, std::uint32_t c) {
        // The rectangle excludes x1 and y1 and is cut to the picture, so callers may pass parts
        // outside it; an empty one draws nothing.
        x0 = std::max(0, x0);
        y0 = std::max(0, y0);
        x1 = std::min(mPic.width, x1);
        y1 = std::min(mPic.height, y1);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) mPic.pixels[static_cast<std::size_t>(y * mPic.width + x)] = c;
    }
    void Text(int x, int y, const std::string& s, std::uint32_t c, int scale = 2) {
        for (char ch : s) {
            const int g = ch == '%' ? 10 : (ch >= '0' && ch <= '9' ? ch - '0' : -1);
            if (g >= 0)
                for (int row = 0; row < 5; ++row)
                    for (int col = 0; col < 3; ++col)
                        if (kGlyphs[g][row] & (4 >> col))
                            Fill(x + col * scale, y + row * scale, x + (col + 1) * scale, y + (row + 1) * scale, c);
            // Three columns plus one of space, 8 pixels at scale 2. Characters without a glyph
            // still move on and leave a blank.
            x += 4 * scale;
        }
    }
    // Moves the pixels out, so the canvas must not be drawn on afterwards.
    ChartPicture Take() { return std::move(mPic); }

private:
    ChartPicture mPic;
};

}  // namespace

ChartPicture LevelChart::Draw(const LevelCheckReport& report) {
    const auto& levels = report.levels;
    // At least 1, so that an empty report does not divide by zero below.
    const int n = std::max<int>(1, static_cast<int>(levels.size()));
    // Aims at about 1000 pixels of bars: 100 levels get 10 each, 20 levels stop at 24, and 500
    // levels get 3 each, making the picture wider.
    const int bar = std::clamp(1000 / n, 3, 24);
    const int left = 56, right = 16, top = 30, gap = 40, panel = 170;
    const int width = left + bar * n + right;
    const int height = top + panel + gap + panel + 24;
    Canvas c(width, height);

    const int winTop = top, winBottom = top + panel;
    const int shotTop = winBottom + gap, shotBottom = shotTop + panel;
    c.Fill(left, winTop, left + bar * n, winBottom, kPanel);
    c.Fill(left, shotTop, left + bar * n, shotBottom, kPanel);

    int most = 10;
    for (const LevelReport& l : levels) most = std::max({most, l.worstShots, static_cast<int>(std::ceil(l.avgShots))});
    // Rounds the scale up to a full ten, so 41 and 50 both give 50. Starting from 10 keeps it
    // above zero for the divisions below.
    most = (most + 9) / 10 * 10;

    // Grid lines: win rate at 30 %, 50 % and 100 %; shots every tenth of the scale.
    for (int pct : {30, 50, 100}) {
        const int y = winBottom - panel * pct / 100;
        c.Fill(left, y, left + bar * n, y + 1, kGrid);
        c.Text(4, y - 5, std::to_string(pct) + "%", kText);
    }
    // Two lines, at half and full scale: with a scale of 50 they are labelled 25 and 50 and lie 85
    // and 170 pixels up.
    for (int k = 1; k <= 2; ++k) {
        const int v = most * k / 2;
        const int y = shotBottom - panel * v / most;
        c.Fill(left, y, left + bar * n, y + 1, kGrid);
        c.Text(4, y - 5, std::to_string(v), kText);
    }

    for (int i = 0; i < static_cast<int>(levels.size()); ++i) {
        const LevelReport& l = levels[static_cast<std::size_t>(i)];
        // Leaves a pixel free on both sides, except at width 3, where neighbouring bars touch.
        const int x0 = left + i * bar + (bar > 3 ? 1 : 0), x1 = left + (i + 1) * bar - (bar > 3 ? 1 : 0);
        const double rate = l.WinRate();
        const std::uint32_t colour = (!l.errors.empty() || l.wins == 0) ? kNone : rate < 0.3 ? kShort : kWin;
        // No wins would give no height, so a stub of 3 pixels keeps the colour visible. A rate of
        // 0.25 gives 42.5, rounded to 43.
        const int h = l.wins == 0 ? 3 : static_cast<int>(std::lround(panel * rate));
        c.Fill(x0, winBottom - h, x1, winBottom, colour);
        // Shot figures are drawn only for levels that were won at least once.
        if (l.wins > 0) {
            const int hs = static_cast<int>(std::lround(panel * l.avgShots / most));
            c.Fill(x0, shotBottom - hs, x1, shotBottom, kShots);
            const int yw = shotBottom - panel * l.worstShots / most;
            c.Fill(x0, yw - 1, x1, yw + 1, kWorst);
        }
    }
    // Zone boundaries with the zone's number above them.
    for (int i = 0; i < static_cast<int>(levels.size()); ++i) {
        const LevelReport& l = levels[static_cast<std::size_t>(i)];
        // Only the first level of each run of equal zones goes on. The very first level gets its
        // number but no line, as the panel edge is there already.
        if (i > 0 && levels[static_cast<std::size_t>(i - 1)].zone == l.zone) continue;
        const int x = left + i * bar;
        if (i > 0) {
            c.Fill(x - 1, winTop, x + 1, winBottom, kZoneLine);
            c.Fill(x - 1, shotTop, x + 1, shotBottom, kZoneLine);
        }
        c.Text(x + 4, winTop - 16, std::to_string(l.zone), kText);
    }
    // Level numbers along the bottom, every tenth level.
    for (int i = 0; i < static_cast<int>(levels.size()); ++i) {
        // Picks by level number and places by index, so the labels stay under their bars when
        // levels are missing from the report.
        const int lv = levels[static_cast<std::size_t>(i)].level;
        if (lv % 10 != 0) continue;
        c.Text(left + i * bar, shotBottom + 8, std::to_string(lv), kText);
    }
    return c.Take();
}

}  // namespace rs
