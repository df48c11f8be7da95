/*
 * Plays one level at a fixed frame step, firing listed angles first and then a bot's, and writes a
 * line per reported shot and a closing line with the result. After the options are checked, the
 * world is reset and seeded, the level record and map are proved loadable, and only then is the
 * game scene opened. The loop steps one frame, reports the shot in flight once the board has
 * settled, and fires the next. All game state sits in process-wide statics, so that order of setup
 * matters and one run must end before another begins.
 */
#include "world/SimRunner.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "board/BallEnums.h"
#include "board/GameMap.h"
#include "board/MapFiles.h"
#include "platform/Random.h"
#include "platform/loop/FrameLoop.h"
#include "platform/resources/Resources.h"
#include "platform/settings/Settings.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "play/GS_Game.h"
#include "play/GameLogic.h"
#include "play/GameScene.h"
#include "play/GlobalObjs.h"
#include "play/Shooter.h"
#include "play/sim/Bots.h"
#include "play/sim/PlayStatus.h"
#include "progress/GlobalData.h"
#include "world/FreshWorld.h"

namespace rs {

namespace {
// Game time moves by this step however long a frame really takes, so 1800 frames are 30 seconds of
// play.
constexpr float kFrame = 1.0f / 60.0f;

std::string Trim(std::string s) {
    // A blank string gives npos here and must not reach substr, which would throw. For " 12 " the
    // bounds are 1 and 2, so two characters are kept.
    const auto b = s.find_first_not_of(" \t");
    const auto e = s.find_last_not_of(" \t");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

const char* ResultName(EGameResult r) {
    switch (r) {
        case EGameResult::Win: return "Win";
        case EGameResult::Lose: return "Lose";
        default: return "NotYet";
    }
}
}  // namespace

// Empty text gives an empty list, not an error, and a comma at the very end is accepted. An empty
// item between commas, as in "10,,5", fails the whole list.
std::optional<std::vector<float>> SimRunner::ParseAims(const std::string& text, std::string& error) {
    std::vector<float> aims;
    std::stringstream ss(text);
    std::string item;
    while (std::getline(ss, item, ',')) {
        const std::string t = Trim(item);
        float v = 0;
        const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        // from_chars stops at the first character it can't use, so the end pointer is what rejects
        // "12x". It does read "nan" and "inf"; a NaN would pass both range comparisons below.
        if (t.empty() || ec != std::errc() || ptr != t.data() + t.size() || !std::isfinite(v)) {
            error = "aim \"" + t + "\" is not a number";
            return std::nullopt;
        }
        if (v <= -90.0f || v >= 90.0f) {
            error = "aim " + t + " is not between -90 and 90 degrees (0 is straight up)";
            return std::nullopt;
        }
        aims.push_back(v);
    }
    return aims;
}

// Returns 0 for a run that was played, lost or undecided ones included, and 1 for bad options or
// trouble with loading or saves. The outcome is filled only when the closing line is reached;
// earlier returns leave it untouched.
int SimRunner::Run(const SimOptions& o, std::ostream& out, std::ostream& err, SimOutcome* outcome) {
    // The upper bound keeps the 16-bit casts below exact: 65537 would otherwise load level 1.
    if (o.level < 1 || o.level > 65535) {
        err << "reefspin sim: unknown level " << o.level << "\n";
        return 1;
    }
    if (o.maxShots < 1) {
        err << "reefspin sim: --max-shots must be at least 1\n";
        return 1;
    }
    if (o.bot && !IsBotName(o.botName)) {
        err << "reefspin sim: unknown bot '" << o.botName << "' (there are: " << BotNameList() << ")\n";
        return 1;
    }
    FreshWorld();
    // Routines still waiting (falling balls, fish idles, delayed loads) end with the world, on
    // every way out of the run, the failing ones too.
    struct EndWorld {
        ~EndWorld() { FreshWorld(); }
    } endWorld;
    // Seeded before the game objects and the scene are made, so that numbers drawn during their
    // setup follow the seed too.
    Random::Seed(o.seed);
    if (!o.mapsDir.empty()) {
        MapFiles::SetDesignerDir(o.mapsDir);
        MapFiles::SetPlayFromDesignerDir(true);
    }
    // The saves of a run go to the data folder the caller chose (the command picks a scratch one).
    if (o.keepProgress && !Settings::IsOpen() && !Settings::Open()) {
        err << "reefspin sim: the save store " << Settings::DefaultPath().string() << " could not be opened"
            << (Settings::Problem().empty() ? "" : ": " + Settings::Problem()) << "\n";
        return 1;
    }
    // Progress that could not be recovered is said, and the run then ends with 1.
    int rc = 0;
    if (!Settings::Problem().empty()) {
        err << "reefspin sim: " << Settings::Problem() << "\n";
        rc = 1;
    }
    if (!GlobalObjs::CreateAndStart()) {
        err << "reefspin sim: the game data could not be loaded (see the log)\n";
        return 1;
    }
    // Zero is no valid level here, so clearing the id first means a match can only come from this
    // load, not from the same level left over by an earlier one.
    const int previous = GameLogic::sLevelID;
    GameLogic::sLevelID = 0;
    GameLogic::LoadLevelData(static_cast<std::uint16_t>(o.level));
    if (GameLogic::sLevelID != o.level) {
        err << "reefspin sim: unknown level " << o.level << " (no such level in the level table)\n";
        GameLogic::sLevelID = previous;
        return 1;
    }
    const std::string mapName = "RingMaps/" + std::to_string(o.level);
    if (!MapFiles::ReadForPlay(std::to_string(o.level))) {
        err << "reefspin sim: level " << o.level << " has no map file " << mapName << "\n";
        return 1;
    }
    GlobalData::sCurLevel = static_cast<std::uint16_t>(o.level);
    RegisterGameScene();
    World::OpenSceneNow("Game");

    // The default allows 10 seconds plus 30 for each permitted shot: 200 shots give 360600 frames.
    const long frameLimit = o.maxFrames > 0 ? o.maxFrames : 600 + 1800L * o.maxShots;
    long frames = 0;
    int shots = 0;
    int waves = 0;
    std::size_t nextAim = 0;
    bool boardChecked = false;
    // The shot fired but not yet reported. Aim and colour are kept from the moment of firing,
    // since the queue may have moved on by the time it is reported.
    struct Pending {
        bool active = false;
        float aim = 0;
        EColorType color = EColorType::Rand;
    } pending;

    auto emitShot = [&](GS_Game& game) {
        const GameLogic* logic = GameLogic::mInstance;
        const auto& r = game.mLastShot;
        // Counts shots that brought a punishment, not the size of it.
        if (r.punished > 0) ++waves;
        if (o.json) {
            nlohmann::json j;
            j["shot"] = shots;
            j["aim"] = std::round(pending.aim * 100.0f) / 100.0f;
            j["color"] = std::string(ToString(pending.color));
            j["hit"] = r.hit;
            j["slot"] = r.slot;
            j["burst"] = r.burst;
            j["fallen"] = r.fallen;
            j["stars"] = logic ? logic->mCurStar : 0;
            j["queue"] = Shooter::QueueCount();
            j["punished"] = r.punished;
            out << j.dump() << "\n";
        } else {
            out << "shot " << shots << ": aim " << pending.aim << " " << ToString(pending.color) << " -> "
                << (r.hit.empty() ? "?" : r.hit) << (r.slot.empty() ? "" : " at " + r.slot) << ", burst " << r.burst
                << ", fallen " << r.fallen << ", stars " << (logic ? logic->mCurStar : 0) << ", queue "
                << Shooter::QueueCount() << ", punished " << r.punished << "\n";
        }
        pending.active = false;
    };

    bool done = false;
    while (!done && frames < frameLimit) {
        FrameLoop::RunFrames(1, kFrame);
        ++frames;
        GS_Game* game = GS_Game::mInstance;
        GameLogic* logic = GameLogic::mInstance;
        // Frames spent waiting for the scene's objects still count towards the limit, so the wait
        // is bounded.
        if (!game || !logic) continue;
        if (!boardChecked && game->mMap) {
            boardChecked = true;
            if (!game->mMap->GetCenter() || !game->mMap->mLoadedWhole) {
                err << "reefspin sim: the map of level " << o.level << " failed to load (see the log)\n";
                return 1;
            }
        }
        // A decided game counts as settled as well, or the deciding shot might never be reported
        // if shooting is not allowed again.
        const bool settled = game->CanShoot() || logic->mGameResult != EGameResult::NotYet;
        // The shot count already includes the pending one, so the first shot waits until one has
        // been resolved.
        if (pending.active && game->mShotsResolved >= shots && settled) emitShot(*game);
        if (logic->mGameResult != EGameResult::NotYet) {
            // Frames go on after the decision until the last shot is reported and the logic
            // reaches its result state; nothing more is fired meanwhile.
            if (!pending.active && logic->CurStateName() == "Result") done = true;
            continue;
        }
        if (pending.active || !game->CanShoot()) continue;
        if (shots >= o.maxShots) break;
        float aim = 0;
        if (nextAim < o.aims.size()) {
            aim = o.aims[nextAim];
        } else if (o.bot) {
            const auto a = BotAim(o.botName, *game);
            if (!a) break;
            aim = *a;
        } else if (o.aims.empty()) {
            // Said once the level is known to load: a run with nothing to aim would only wait.
            err << "reefspin sim: nothing would take a shot: give --bot NAME (" << BotNameList()
                << ") or --aims A1,A2,... (or both: the bot takes over when the aims are used up)\n";
            return 1;
        } else {
            break;
        }
        // Read before firing, while the ball to be shot is still at the front of the queue.
        const EColorType color = Shooter::Queue().front();
        // A refused shot counts for nothing: the same listed aim is tried again on the next frame,
        // or the bot is asked anew.
        if (!game->ShootToward(AimTarget(aim))) continue;
        ++nextAim;
        ++shots;
        pending = {true, aim, color};
    }
    GS_Game* game = GS_Game::mInstance;
    // Only the frame limit can leave a shot pending here; it is reported with whatever the game
    // has recorded so far.
    if (pending.active && game) emitShot(*game);

    const GameLogic* logic = GameLogic::mInstance;
    SimOutcome res;
    res.result = logic ? ResultName(logic->mGameResult) : "NotYet";
    res.reason = game ? game->mGameLoseReason : std::string();
    res.stars = logic ? logic->mCurStar : 0;
    // A run that isn't won reports a score of 0, whatever had been gathered.
    res.score = logic && logic->mGameResult == EGameResult::Win ? logic->mCurLevelScore : 0;
    res.shots = shots;
    res.waves = waves;
    res.frames = frames;
    if (o.json) {
        nlohmann::json j;
        j["level"] = o.level;
        j["result"] = res.result;
        j["reason"] = res.reason;
        j["stars"] = res.stars;
        j["score"] = res.score;
        j["shots"] = res.shots;
        j["frames"] = res.frames;
        out << j.dump() << "\n";
    } else {
        out << "level " << o.level << ": " << res.result << (res.reason.empty() ? "" : " (" + res.reason + ")")
            << ", stars " << res.stars << ", score " << res.score << ", shots " << res.shots << ", frames "
            << res.frames << "\n";
    }
    if (frames >= frameLimit && res.result == "NotYet") err << "reefspin sim: stopped at the frame limit\n";
    // Handed over before the store is closed, so the caller has the result even when saving fails.
    if (outcome) *outcome = res;
    // A result reported but not saved is a failure of the run.
    if (Settings::IsOpen() && !Settings::Close()) {
        err << "reefspin sim: Progress could not be saved: " << Settings::SaveError() << "\n";
        rc = 1;
    }
    return rc;
}

}  // namespace rs
