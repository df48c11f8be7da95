#pragma once
// A fixture for end-to-end tests that run the program on a data folder of their own: a scratch
// folder per test (kept when the test fails, or with REEFSPIN_KEEP_PICTURES set), a store that
// can be seeded before the program starts, and screenshot paths inside the folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "platform/settings/Settings.h"
#include "support/ScratchDir.h"

namespace e2e {

class ScratchDataTest : public ::testing::Test {
protected:
    explicit ScratchDataTest(std::string prefix) : mPrefix(std::move(prefix)) {}

    void SetUp() override {
        if (!std::getenv("REEFSPIN_BIN")) GTEST_SKIP() << "REEFSPIN_BIN is not set";
        dir = rs::test::MakeScratchFolder(mPrefix + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-");
        std::filesystem::create_directories(dir / "data");
        rs::Settings::ResetStatics();
    }
    void TearDown() override {
        rs::Settings::ResetStatics();
        std::error_code ec;
        // A failed test keeps its pictures to look at; so does any with REEFSPIN_KEEP_PICTURES set.
        if (!HasFailure() && !std::getenv("REEFSPIN_KEEP_PICTURES")) std::filesystem::remove_all(dir, ec);
    }
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    std::string Shot(const std::string& name) const { return "screenshot " + Path(name + ".png") + "\n"; }

    // Writes values into the scratch progress store before the program starts.
    void Seed(const std::function<void()>& write) const {
        ASSERT_TRUE(rs::Settings::Open(dir / "data" / "progress.db"));
        write();
        rs::Settings::Close();
        rs::Settings::ResetStatics();
    }

    // Inside Seed: today's daily reward and award already taken, so that their panels do not open
    // over the level page.
    static void TodaysRewardsTaken() {
        rs::Settings::SetInt64("LastTimeLoginUnix", std::chrono::duration_cast<std::chrono::milliseconds>(
                                                        std::chrono::system_clock::now().time_since_epoch())
                                                        .count());
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        rs::Settings::SetInt("LastAward_Year", local.tm_year + 1900);
        rs::Settings::SetInt("LastAward_Month", local.tm_mon + 1);
        rs::Settings::SetInt("LastAward_Day", local.tm_mday);
    }

    std::filesystem::path dir;

private:
    std::string mPrefix;
};

}  // namespace e2e
