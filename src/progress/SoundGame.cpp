/*
 * Runs the offline award wheel: time spent away becomes rotations, and rotations are traded for
 * prizes. OnCreate takes the prize table; OnShow loads the saved state, starts a new day's count
 * where due and credits the time since the saved quit moment, which OnHide and SaveOnQuit record.
 * TakeAward pays the items and saves the new counts within one batch. SetPrizes must come before
 * Load, which clamps the saved prize index to the current list.
 */
#include "progress/SoundGame.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/clock/CheatResistantClock.h"
#include "platform/clock/DateTime.h"
#include "platform/scene/SceneObject.h"
#include "platform/settings/Settings.h"
#include "progress/GlobalData.h"
#include "progress/GuideMgr.h"
#include "progress/ItemMgr.h"
#include "progress/RewardTable.h"
#include "progress/SaveBatch.h"

namespace rs {
namespace {

// The file holds one object while AssetTable holds rows, so the prize table is wrapped as a single
// row; no row means the read failed.
AssetTable<SoundGamePrizes>& Table() {
    static AssetTable<SoundGamePrizes> table("SoundGame", "SoundGamePrizes.json", [](const std::filesystem::path& file,
                                                                                      std::string& error) {
        auto t = SoundGamePrizes::ReadFile(file, error);
        return t ? std::optional<std::vector<SoundGamePrizes>>(std::vector<SoundGamePrizes>{std::move(*t)}) : std::nullopt;
    });
    return table;
}

std::int64_t LocalDay(std::int64_t unixMillis) { return DateTime::FromUnixMillisLocal(unixMillis).DayNumber(); }

int ItemOf(GameEnums::Reward kind) { return kind == GameEnums::Reward::LASER ? ItemMgr::LaserItemID : ItemMgr::SpinItemID; }

}  // namespace

std::optional<SoundGamePrizes> SoundGamePrizes::ReadFile(const std::filesystem::path& file, std::string& error) {
    auto j = RewardTable::ReadObject(file, error);
    if (!j) return std::nullopt;
    auto fail = [&](const std::string& why) {
        error = file.string() + ": " + why;
        return std::nullopt;
    };
    SoundGamePrizes out;
    auto turns = j->find("turnsPerPrize");
    if (turns == j->end() || !turns->is_number_integer() || turns->get<long long>() < 1 || turns->get<long long>() > 1000)
        return fail("\"turnsPerPrize\" is not a whole number from 1 to 1000");
    out.turnsPerPrize = turns->get<std::int32_t>();
    auto prizes = j->find("prizes");
    if (prizes == j->end() || !prizes->is_array() || prizes->size() < 2 || prizes->size() > 12)
        return fail("needs a \"prizes\" list of 2 to 12 prizes");
    for (const auto& p : *prizes) {
        const std::string which = "prize " + std::to_string(out.prizes.size() + 1);
        std::string why;
        auto reward = RewardTable::ParseReward(p, why);
        if (!reward) return fail(which + ": " + why);
        if (reward->type != GameEnums::Reward::SPIN && reward->type != GameEnums::Reward::LASER)
            return fail(which + " is not an item (SPIN or LASER): " + p.dump());
        out.prizes.push_back(*reward);
    }
    return out;
}

const SoundGamePrizes& SoundGamePrizes::Get() {
    // Used when there is no row; its empty prize list makes CanTakeAward refuse.
    static const SoundGamePrizes none{1, {}};
    const auto& rows = Table().Rows();
    return rows.empty() ? none : rows.front();
}

void SoundGamePrizes::Set(SoundGamePrizes table) { Table().Set({std::move(table)}); }
void SoundGamePrizes::ResetStatics() { Table().Reset(); }

void SoundGame::SetPrizes(const SoundGamePrizes& table) {
    // TakeAward divides by this, and a table given through Set has not passed ReadFile's range
    // check.
    mTurnsPerPrize = std::max(1, table.turnsPerPrize);
    mPrizes = table.prizes;
    m_ProductionItemIDs.clear();
    m_ProtuctionItemIcons.clear();
    for (const RewardDetail& p : mPrizes) {
        m_ProductionItemIDs.push_back(ItemOf(p.type));
        m_ProtuctionItemIcons.push_back(ItemMgr::GetItemBigIcon(ItemOf(p.type)));
    }
}

void SoundGame::OnCreate() {
    mInstance = this;
    SetPrizes(SoundGamePrizes::Get());
}

void SoundGame::OnDestroy() {
    // Only the registered wheel clears the pointer, so destroying an older one leaves a newer one
    // in place.
    if (mInstance == this) mInstance = nullptr;
}

std::int32_t SoundGame::RotationCap() const {
    // The awards taken are the index of the next cap: 0 gives 100, 1 gives 200, 2 gives 300. At 3
    // the index would run past the array.
    if (mCurAwardCount < 0 || mCurAwardCount >= mMaxAwardCountPerDay) return 0;
    return mRotationMaxCount[static_cast<std::size_t>(mCurAwardCount)];
}

void SoundGame::Load() {
    mCurRotationCount = std::max(0, Settings::GetInt(kRotationKey, 0));
    const int prizes = static_cast<int>(mPrizes.size());
    mCurItemIdx = prizes > 0 ? std::clamp(Settings::GetInt(kItemIdxKey, 0), 0, prizes - 1) : 0;
    const int saved = Settings::GetInt(kAwardCountKey, 0);
    // A damaged count must not index past the caps.
    mCurAwardCount = std::clamp(saved, 0, mMaxAwardCountPerDay);
    if (saved != mCurAwardCount)
        Log::Warning("SoundGame: saved \"SG:CurAwardCount\" " + std::to_string(saved) + " read as " + std::to_string(mCurAwardCount));
    mLastAwardTime = Settings::GetInt64(kLastAwardKey, 0);
}

void SoundGame::Save(bool withQuitTime) {
    Settings::SetInt64(kQuitTimeKey, withQuitTime ? CheatResistantClock::NowMillis() : 0);
    Settings::SetInt(kRotationKey, mCurRotationCount);
    Settings::SetInt(kItemIdxKey, mCurItemIdx);
    Settings::SetInt(kAwardCountKey, mCurAwardCount);
    Settings::SetInt64(kLastAwardKey, mLastAwardTime);
    SaveBatch::FlushUnlessHeld();
}

void SoundGame::OnShow() {
    mInstance = this;
    // Set before Load, which clamps the saved award count to it.
    mMaxAwardCountPerDay = static_cast<std::int32_t>(mRotationMaxCount.size());
    Load();
    const std::int64_t now = CheatResistantClock::NowMillis();
    // No last award (0) is a day long past.
    if (mLastAwardTime == 0 || now >= mLastAwardTime) {
        if (mLastAwardTime == 0 || LocalDay(mLastAwardTime) != LocalDay(now)) {
            mCurAwardCount = 0;
            Settings::SetInt(kAwardCountKey, 0);
            SaveBatch::FlushUnlessHeld();
        }
    } else {
        // The last award lies after now, so the day's count stays as loaded: putting the clock
        // back earns no fresh awards.
        Log::Warning("Cheated");
    }
    mOfflineRotations = 0;
    const std::int64_t quit = Settings::GetInt64(kQuitTimeKey, 0);
    // Comes after the day check, because RotationCap depends on the award count that check may
    // reset.
    if (quit != 0 && mCurAwardCount < mMaxAwardCountPerDay) {
        // A quit time after now (the clock was put back since) adds nothing.
        const std::int64_t away = std::max<std::int64_t>(0, now - quit) / 1000;
        const std::int64_t earned = away / kSecondsPerRotation;
        // With 50 rotations, no award taken and 12 hours away, 43200 / 720 = 60 are earned;
        // min(110, 100) leaves 100, so 50 count as offline rotations.
        const std::int64_t total = std::min<std::int64_t>(mCurRotationCount + earned, RotationCap());
        // A count above the cap, such as 250 carried into a new day with cap 100, drops to 100;
        // the gain is then 0, not negative.
        mOfflineRotations = static_cast<std::int32_t>(std::max<std::int64_t>(0, total - mCurRotationCount));
        mCurRotationCount = static_cast<std::int32_t>(std::max<std::int64_t>(total, 0));
    }
    // The time away is counted once: while shown nothing is away, also if the game dies now.
    Save(false);
}

void SoundGame::OnHide() { Save(true); }

void SoundGame::SaveOnQuit() {
    // A hidden wheel is skipped: OnHide already saved its quit moment, and saving again would move
    // it to now and lose the time away.
    if (mInstance && mInstance->IsActive()) mInstance->Save(true);
}

void SoundGame::Update(float dt) {
    const float turn = -(mSpeed + mSpeedDelta) * dt;
    for (const ObjRef& ref : {m_RotationTarget, m_RotationTarget_Shadow})
        if (SceneObject* o = ref.Get()) {
            Vec3 e = o->LocalEuler();
            e.z = std::fmod(e.z + turn, 360.0f);
            o->SetLocalEuler(e);
        }
}

void SoundGame::OnClickSoundGameRect() {
    GuideMgr::ShowGuide(kGuideName);
    Settings::SetInt(kGuideCountKey, Settings::GetInt(kGuideCountKey, 0) + 1);
    Settings::Flush();
}

bool SoundGame::CanTakeAward() const {
    // The test for an empty list also keeps TakeAward's modulo from dividing by zero.
    return !mPrizes.empty() && mCurAwardCount < mMaxAwardCountPerDay && mCurRotationCount >= mTurnsPerPrize;
}

std::vector<RewardDetail> SoundGame::TakeAward() {
    if (!CanTakeAward()) return {};
    // With 37 rotations at 10 a prize and index 4 of 6, count is 3 and prizes 4, 5 and 0 are paid;
    // the index becomes (4 + 3) % 6 = 1 and 7 rotations remain.
    const int count = mCurRotationCount / mTurnsPerPrize;
    std::vector<RewardDetail> paid;
    for (int k = 0; k < count; ++k) {
        const RewardDetail& p = mPrizes[static_cast<std::size_t>((mCurItemIdx + k) % static_cast<int>(mPrizes.size()))];
        auto same = std::find_if(paid.begin(), paid.end(), [&](const RewardDetail& r) { return r.type == p.type; });
        if (same != paid.end()) same->amount += p.amount;
        else paid.push_back(p);
    }
    // All rewards are checked before the first is paid, so a refusal leaves nothing half paid and
    // the rotations untouched.
    for (const RewardDetail& r : paid)
        if (!GlobalData::CanPay(r)) {
            Log::Error("SoundGame: the item stock is not ready; no award taken");
            return {};
        }
    // Opened before the first payment, so that the flush in Save waits until this method returns
    // and the payment and its counts are written together.
    SaveBatch batch;
    for (const RewardDetail& r : paid) GlobalData::AddReward(r);
    mCurItemIdx = (mCurItemIdx + count) % static_cast<int>(mPrizes.size());
    mCurRotationCount -= count * mTurnsPerPrize;
    ++mCurAwardCount;
    mLastAwardTime = CheatResistantClock::NowMillis();
    Save(false);
    Log::Info("SoundGame: award " + std::to_string(mCurAwardCount) + " of the day, " + std::to_string(count) + " prizes");
    return paid;
}

}  // namespace rs
