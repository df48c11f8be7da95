/*
 * Reports an unattended bot run on the terminal and names its pictures. AfterFrame polls the
 * game's shot counter and result, and the first result it sees fixes the end frame in mEndAt.
 * BeforeFrame reads mEndAt to request the closing picture, and Finished reads it to end the run,
 * so both callers must count the same frames.
 */
#include "app/run/DemoReport.h"

#include <iostream>

#include "play/GS_Game.h"
#include "play/GameLogic.h"
#include "play/Shooter.h"
#include "progress/GlobalData.h"

namespace rs::app {

DemoReport::DemoReport(std::filesystem::path folder, std::function<void(const std::string&)> requestShot)
    : mFolder(std::move(folder)), mRequestShot(std::move(requestShot)) {
    // With the error code, a folder that cannot be made does not throw here.
    std::error_code ec;
    std::filesystem::create_directories(mFolder, ec);
}

void DemoReport::PrintStart() const {
    std::cout << "reefspin play: the greedy bot plays level " << GlobalData::sCurLevel << std::endl;
}

void DemoReport::Shoot(const std::string& name) {
    const std::string f = (mFolder / name).string();
    mRequestShot(f);
    mFiles.push_back(f);
}

void DemoReport::BeforeFrame(int frame) {
    for (int shot : kShotFrames)
        if (frame + 1 == shot) Shoot("level-" + std::to_string(shot) + ".png");
    // A result seen after 500 frames sets mEndAt to 590: BeforeFrame(589) requests this picture,
    // then Finished(590) is true.
    if (mEndAt >= 0 && frame + 1 == mEndAt) Shoot("level-end.png");
}

void DemoReport::AfterFrame(int framesRun) {
    const GS_Game* game = GS_Game::mInstance;
    const GameLogic* logic = GameLogic::mInstance;
    // Shots are noticed by comparing counters, so two resolved within one frame print a single
    // line, taken from mLastShot.
    if (game && game->mShotsResolved > mShotsSeen) {
        mShotsSeen = game->mShotsResolved;
        const auto& r = game->mLastShot;
        std::cout << "  shot " << mShotsSeen << ": hit " << (r.hit.empty() ? "?" : r.hit) << ", burst " << r.burst << ", fallen "
                  << r.fallen << (r.punished > 0 ? ", punishment wave of " + std::to_string(r.punished) : "") << ", stars "
                  << (logic ? logic->mCurStar : 0) << ", queue " << Shooter::QueueCount() << std::endl;
    }
    if (mEndAt < 0 && logic && logic->mGameResult != EGameResult::NotYet) {
        mEndAt = framesRun + kEndFrames;
        std::cout << "  level " << GlobalData::sCurLevel << ": " << (logic->mGameResult == EGameResult::Win ? "won" : "lost")
                  << " with " << logic->mCurStar << " stars"
                  << (game && !game->mGameLoseReason.empty() ? " (" + game->mGameLoseReason + ")" : "") << std::endl;
    }
}

void DemoReport::PrintSummary(int framesRun) const {
    std::cout << "reefspin play: the demo ran " << framesRun << " frames; screenshots:\n";
    for (const auto& f : mFiles) std::cout << "  " << f << "\n";
}

}  // namespace rs::app
