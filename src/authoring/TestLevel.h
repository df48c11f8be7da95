#pragma once
// The level importer: turns an external level list (levels drawn on a square grid of cell codes
// laid out as a triangular lattice) into map files, one per level. Levels without a grid get a
// generated hexagon of random balls.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/Vec.h"

namespace rs {

class TestLevel {
public:
    // Settings.
    std::string textLevel;
    // Names the list in messages (its file).
    std::string sourceName = "the level list";
    int indexStart = 0;
    int indexEnd = 1000;
    float distance = 0.38f;  // above 0, else nothing is converted
    std::filesystem::path outputFolder;
    // The file of the level at position i is named (i + numberFrom) + ".txt".
    int numberFrom = 1;

    struct Result {
        int written = 0;
        int failed = 0;  // levels that could not be converted, or whose map the game would refuse (each logged)
        bool listOk = true;  // false when the text is not a level list at all, or the settings are unusable
        bool Ok() const { return listOk && failed == 0; }
    };

    // Converts levels indexStart..indexEnd and writes their files. Each map is first read by the
    // game's own map reader (and its copied values by the reader's checks); a level the game
    // would refuse is logged with the reader's reason and not written.
    Result ReadMap();
    // Empty when the game reads map text as level `number`'s map, else why not.
    static std::string CheckMapText(int number, const std::string& text);
    // One level object (JSON text) -> map text; none (logged, naming the level) when it fails.
    std::optional<std::string> ConvertLevelText(const std::string& levelJson, int position);
    // Writes data to the output folder as level + ".txt".
    bool SaveData(int level, const std::string& data);

    // A placed grid cell.
    struct Cell {
        std::string name;  // (column + floor(row / 2)) "," row "," code
        int row = 0, column = 0, code = 0;
        Vec3 position;
    };
    // Lays out an N x N grid (N = whole square root of the length); the centre cell ends at the
    // origin. False when there is no centre cell.
    bool ConvertLevel(const std::vector<int>& ballList);
    const std::vector<Cell>& Cells() const { return listBall; }
    int NumberRow() const { return numberRow; }

    // The generated grid of radius numberLayer: 20 x 20 cells.
    std::vector<int> TestAutoGenLevel();
    int numberLayer = 0;
    int numberColor = 0;

    // The ring slot holding a cell, or "" (centre at mCenter, scale 1, D = distance).
    std::string GetBallIDByPosition(Vec3 position, Vec3 mCenter) const;
    struct Slot {
        int layer = 0, phase = 0, index = 0;
    };
    // The same search, as the slot's address.
    std::optional<Slot> FindSlot(Vec3 position, Vec3 mCenter) const;
    Vec3 GetBallLocalPosition(int layer, int phase, int index) const;
    static std::string BallID(int layer, int phase, int index);

private:
    std::vector<Cell> listBall;
    std::optional<std::size_t> ballCenter;  // index into listBall
    std::pair<int, int> posCenter{0, 0};
    Vec3 centerPosition;
    int numberRow = 0;
};

// Numbers the levels of a list text: before each "nTimes":1 marker it puts "Level_":k.
class TestLevelData {
public:
    static std::string LoadFile(const std::string& text);
    // Reads inFile, writes the numbered text to outFile; false (logged) on failure.
    static bool LoadFile(const std::filesystem::path& inFile, const std::filesystem::path& outFile);
};

}  // namespace rs
