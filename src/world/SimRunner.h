#pragma once
// Plays one level headless with the real game code at a fixed 1/60 s frame, firing scripted aims
// (degrees from straight up, negative to the left) or letting a bot choose. The same seed and
// aims always give the same lines.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace rs {

struct SimOptions {
    int level = 1;
    std::uint64_t seed = 1;
    std::vector<float> aims;
    bool bot = false;
    // Which bot takes the shots once the aims are used up (a name of play/sim/Bots.h).
    std::string botName = "greedy";
    int maxShots = 200;
    bool json = false;
    // Frames allowed in all; 0 picks a bound from the shot limit.
    long maxFrames = 0;
    // A designer's map folder played from first (empty: the shipped maps only).
    std::string mapsDir;
    // Keep the run's progress in the save store of the data folder (off: nothing is written).
    bool keepProgress = true;
};

struct SimOutcome {
    std::string result = "NotYet";  // "Win", "Lose" or "NotYet"
    std::string reason;
    int stars = 0;
    int score = 0;
    int shots = 0;
    int waves = 0;  // punishment waves that came in
    long frames = 0;
};

class SimRunner {
public:
    // Parses "A1,A2,…"; none (and a message in `error`) when an entry is not a finite number
    // strictly between -90 and 90.
    static std::optional<std::vector<float>> ParseAims(const std::string& text, std::string& error);
    // Plays the level; prints the shot lines and the final line to `out`, problems to `err`.
    // Returns the process exit status: 0 for a played level (whatever its result), 1 for bad input
    // (an unknown level or bot, a missing map, neither aims nor a bot to take a shot).
    static int Run(const SimOptions& options, std::ostream& out, std::ostream& err, SimOutcome* outcome = nullptr);
};

}  // namespace rs
