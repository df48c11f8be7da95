#pragma once
// The offscreen demo (`reefspin play` with no display and nothing else asked): the greedy bot
// plays the current level for at most a minute of game time. The demo prints each shot and the
// result as they happen, saves pictures at the first shots and shortly after the level has ended
// (into the data folder's "demo"), and ends a moment after the result.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace rs::app {

class DemoReport {
public:
    static constexpr int kFrames = 3600;
    static constexpr int kShotFrames[] = {40, 140};
    static constexpr int kEndFrames = 90;  // frames shown after the result

    // `requestShot` asks for a picture of the coming frame.
    DemoReport(std::filesystem::path folder, std::function<void(const std::string&)> requestShot);

    void PrintStart() const;
    // Before frame `frame` (0-based): asks for the pictures due in it.
    void BeforeFrame(int frame);
    // After `framesRun` frames: prints new shots and the result.
    void AfterFrame(int framesRun);
    // True once the frames after the result are shown.
    bool Finished(int framesRun) const { return mEndAt >= 0 && framesRun >= mEndAt; }
    void PrintSummary(int framesRun) const;

private:
    void Shoot(const std::string& name);

    std::filesystem::path mFolder;
    std::function<void(const std::string&)> mRequestShot;
    std::vector<std::string> mFiles;
    int mShotsSeen = 0;
    int mEndAt = -1;
};

}  // namespace rs::app
