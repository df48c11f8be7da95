// The forecast of a whole fan of aims, on a fixture board with an opening to the centre.
#include <gtest/gtest.h>

#include <vector>

#include "play/sim/ShotForecast.h"
#include "scenarios/ScenarioFixture.h"

namespace rs::test {
namespace {

constexpr int kColor = 0, kGreen = 1, kRed = 2;

using ShotForecastTest = ScenarioTest;

TEST_F(ShotForecastTest, FanLandsEveryAimWhereItsOwnForecastDoes) {
    // The first ring, and part of the second, without the first ring's bottom side: shots
    // from below reach the centre through a narrow opening, or stop on the balls beside it.
    std::vector<BallSpec> balls;
    for (int p = 0; p < 6; ++p) {
        if (p == 3) continue;
        for (int i = 0; i < 2; ++i) balls.push_back({kColor, (p + i) % 2 ? kGreen : kRed, 0, p, i});
    }
    for (int p : {1, 2, 4, 5})
        for (int i = 0; i < 3; ++i) balls.push_back({kColor, kGreen, 1, p, i});
    WriteMap(3, MapJson(balls));
    Start(3);
    ShotForecast forecast;
    ASSERT_TRUE(forecast.Begin(*Shooter::mInstance, Map()));
    std::vector<float> aims;
    for (int i = 0; i <= 680; ++i) aims.push_back(-85.0f + 0.25f * static_cast<float>(i));

    for (int coarse : {1, 5, 9}) {
        const std::vector<ShotForecast::Landing> fan = forecast.PredictFan(aims, coarse);
        ASSERT_EQ(fan.size(), aims.size());
        int centre = 0, ball = 0;
        for (std::size_t i = 0; i < aims.size(); ++i) {
            const ShotForecast::Landing own = forecast.Predict(aims[i]);
            EXPECT_TRUE(ShotForecast::SameLanding(fan[i], own))
                << "aim " << aims[i] << " with every " << coarse << "th aim first: " << fan[i].slot << " against "
                << own.slot;
            centre += own.end == ShotForecast::End::Center;
            ball += own.end == ShotForecast::End::Ball;
        }
        // The fan has both kinds of landing, and changes between them.
        EXPECT_GT(centre, 0);
        EXPECT_GT(ball, 0);
    }
    EXPECT_TRUE(forecast.PredictFan({}, 5).empty());
    EXPECT_EQ(forecast.PredictFan({0.0f}, 5).size(), 1u);
}

}  // namespace
}  // namespace rs::test
