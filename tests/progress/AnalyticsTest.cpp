/*
 * Checks which events AnalyticsMgr sends, and how they look in the local file. The first test
 * reads them from the fixture's recording service; the second puts a LocalAnalyticsService in its
 * place and parses the file it writes.
 */
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/services/AnalyticsService.h"
#include "progress/ProgressFixture.h"
#include "services/AnalyticsMgr.h"
#include "support/ScratchDir.h"

namespace rs::test {
namespace {

class AnalyticsTest : public ProgressTest {};

TEST_F(AnalyticsTest, EventsAndTheirParameters) {
    AnalyticsMgr::StartLevel(12);
    AnalyticsMgr::FinishLevel(12);
    AnalyticsMgr::FailedLevel(13);
    AnalyticsMgr::BuyItem("spin_pack_3");
    AnalyticsMgr::SetPlayerLevel(4);  // log only
    AnalyticsMgr::Buy("Spin", 1, 20);
    AnalyticsMgr::Bonus("Spin", 1, 0, 2);
    AnalyticsMgr::OnEvent("x", "y");
    AnalyticsMgr::OnProfileSignIn("a", "b");
    AnalyticsMgr::OnProfileSignOff();
    // Ten calls, four events: the calls from SetPlayerLevel on send nothing.
    ASSERT_EQ(analytics->events.size(), 4u);
    EXPECT_EQ(analytics->events[0].name, "start_level");
    // The start event has the prefix "Level_"; the complete and lose events carry the bare number,
    // also as a string.
    EXPECT_EQ(analytics->events[0].params, (AnalyticsParams{{"level", std::string("Level_12")}}));
    EXPECT_EQ(analytics->events[1].name, "complete_level");
    EXPECT_EQ(analytics->events[1].params, (AnalyticsParams{{"level", std::string("12")}}));
    EXPECT_EQ(analytics->events[2].name, "lose_level");
    EXPECT_EQ(analytics->events[2].params, (AnalyticsParams{{"level", std::string("13")}}));
    EXPECT_EQ(analytics->events[3].name, "buyitem");
    EXPECT_EQ(analytics->events[3].params, (AnalyticsParams{{"pack_name", std::string("spin_pack_3")}}));
}

TEST_F(AnalyticsTest, LocalServiceAppendsOneJsonLinePerEvent) {
    ScratchDir dir;
    auto local = std::make_shared<LocalAnalyticsService>(dir / "analytics.jsonl");
    AnalyticsService::Set(local);
    AnalyticsMgr::Use("Laser", 1, 0.0);
    AnalyticsMgr::StartLevel(3);
    // The service is still alive here, so each line must reach the file without waiting for it to
    // close.
    std::ifstream in(dir / "analytics.jsonl");
    std::string line;
    std::vector<nlohmann::json> lines;
    while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["time"], "2026-03-07T15:04:05.000Z");
    // Use shares its event name with StartLevel; the parameters tell them apart.
    EXPECT_EQ(lines[0]["name"], "start_level");
    EXPECT_EQ(lines[0]["params"]["item"], "Laser");
    EXPECT_EQ(lines[0]["params"]["number"], 1);
    // A price of 0.0 must stay a float in the JSON.
    EXPECT_TRUE(lines[0]["params"]["price"].is_number_float());
    EXPECT_EQ(lines[1]["params"]["level"], "Level_3");
}

}  // namespace
}  // namespace rs::test
