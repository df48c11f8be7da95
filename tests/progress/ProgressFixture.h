/*
 * Gives progress tests a common starting state and short helpers for filling static tables and
 * watching events. SetUp clears global state, then installs a fake clock, an analytics recorder
 * and star thresholds; TearDown clears it again so that nothing leaks into the next test. The row
 * helpers collect data in a local set of tables, which the code under test sees only after
 * BindTables. Derived fixtures must call the base SetUp before their own work.
 */
#pragma once
// A clean world for progress tests: no store file (memory only) unless a test opens one, a fake
// clock in UTC, ten zone thresholds (110 levels), captured analytics and small static tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "data/StaticDataMgr.h"
#include "platform/clock/CheatResistantClock.h"
#include "platform/services/AnalyticsService.h"
#include "events/EventMgr.h"
#include "progress/LevelLockDataManager.h"
#include "progress/ProgressStatics.h"
#include "world/FreshWorld.h"

namespace rs::test {

// The tests let time pass by raising mono alone. To move wall, they set it and then hand the
// source to CheatResistantClock again.
struct FakeTime : ITimeSource {
    std::int64_t wall = 0;
    std::int64_t mono = 1000;
    std::int64_t WallMillis() override { return wall; }
    std::int64_t MonotonicMillis() override { return mono; }
};

struct CapturedEvent {
    std::string name;
    AnalyticsParams params;
};

struct CaptureAnalytics : IAnalyticsService {
    std::vector<CapturedEvent> events;
    void LogEvent(const std::string& name, const AnalyticsParams& params) override { events.push_back({name, params}); }
};

// Unix ms of a UTC date and time.
inline std::int64_t UtcMillis(int y, int mo, int d, int h = 12, int mi = 0, int s = 0) {
    DateTime t{y, mo, d, h, mi, s};
    // Whole days and the time of day are added in seconds, then scaled to milliseconds. For
    // 15:04:05 the time of day is 54000 + 240 + 5 = 54245 seconds.
    return (t.DayNumber() * 86400 + h * 3600 + mi * 60 + s) * 1000;
}

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        // Has to come before the lines below, which install this test's own clock, analytics and
        // thresholds in global state.
        Clean();
        time = std::make_shared<FakeTime>();
        time->wall = UtcMillis(2026, 3, 7, 15, 4, 5);
        CheatResistantClock::SetTimeSource(time);
        analytics = std::make_shared<CaptureAnalytics>();
        AnalyticsService::Set(analytics);
        LevelLockDataManager::SetStarUnlock({0, 24, 52, 82, 112, 142, 172, 204, 236, 268});
    }
    void TearDown() override { Clean(); }
    static void Clean() {
        FreshWorld();
        ResetProgressStatics();
        StaticDataMgr::ResetForTests();
    }

    // Binds the tables built so far to the static data manager.
    void BindTables() { StaticDataMgr::Instance().LoadData(tables); }

    void AddItemRow(std::uint16_t id, EItemFunctionType type, int maxPerLevel, float cd) {
        auto row = std::make_unique<ItemData>();
        row->mID = id;
        row->mItemType = type;
        row->mMaxUseCntPerLevel = maxPerLevel;
        row->mCDTime = cd;
        tables.mItemDataMap->Add(std::move(row));
    }
    // The level is stored in mLockParam1. Item locks can leave out stars, which then stays 0.
    void AddLockRow(std::uint16_t id, ELockType type, int level, int stars = 0) {
        auto row = std::make_unique<LockData>();
        row->mID = id;
        row->mLockType = type;
        row->mLockParam1 = level;
        row->mNeedStarCount = stars;
        tables.mLockDataMap->Add(std::move(row));
    }
    // Fills only the first text column. The reference name is derived from the id, so id 25 gives
    // "str25".
    void AddString(std::uint16_t id, std::string text) {
        auto row = std::make_unique<StringsData>();
        row->mID = id;
        row->mRefName = "str" + std::to_string(id);
        row->mStrings[0] = std::move(text);
        tables.mStringsDataMap->Add(std::move(row));
    }
    // The desc argument is the id of a strings row, so the text has to be added with AddString
    // under the same id.
    void AddGuideRow(std::uint16_t id, std::string name, std::string next, std::uint16_t desc, bool once) {
        auto row = std::make_unique<GuideData>();
        row->mID = id;
        row->mGuideName = std::move(name);
        row->mNextGuideName = std::move(next);
        row->mDesc = desc;
        row->mShowOnlyOnce = once;
        tables.mGuideDataMap->Add(std::move(row));
    }

    // Counts the firings of an event and keeps the last payload.
    struct EventCounter {
        int count = 0;
        std::any last;
    };
    std::shared_ptr<EventCounter> Listen(const std::string& name) {
        auto c = std::make_shared<EventCounter>();
        // The handler holds its own shared pointer to the counter, so an event fired after the
        // test has dropped its copy still writes to live memory. The counter's address serves as
        // the owner of the handler.
        EventMgr::AddEventHandler(name, EventCallBack::Of(c.get(), "test", [c](const std::any& p) {
            ++c->count;
            c->last = p;
        }));
        return c;
    }

    StaticDataGame tables;
    std::shared_ptr<FakeTime> time;
    std::shared_ptr<CaptureAnalytics> analytics;
};

}  // namespace rs::test
