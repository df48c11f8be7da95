// The trusted time in the real program: the time server from the command line or the
// environment, against a local HTTPS server the test starts; none by default.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "ProgramRunner.h"
#include "platform/http/Http.h"
#include "progress/TimeMgr.h"
#include "support/LocalHttpsServer.h"

namespace {

using e2e::Result;
using e2e::RunProgram;

class TimeServerProgram : public e2e::ProgramTest {
protected:
    static void SetUpTestSuite() { sServer = std::make_unique<rs::test::LocalHttpsServer>(); }
    static void TearDownTestSuite() { sServer.reset(); }
    void SetUp() override {
        e2e::ProgramTest::SetUp();
        ASSERT_FALSE(sServer->Url().empty()) << sServer->Problem();
        ::setenv(std::string(rs::kCaFileVariable).c_str(), sServer->CertFile().c_str(), 1);
        ::unsetenv(std::string(rs::TimeMgr::kServerVariable).c_str());
    }
    void TearDown() override {
        ::unsetenv(std::string(rs::kCaFileVariable).c_str());
        ::unsetenv(std::string(rs::TimeMgr::kServerVariable).c_str());
        e2e::ProgramTest::TearDown();
    }
    // About a second of real frames on the menu (time for a local request), every log line shown.
    Result Play(std::vector<std::string> extra) const {
        std::vector<std::string> args = {"--data-dir", Path("data"), "-v", "play", "--seed", "7", "--frames", "60", "--scene", "Menu"};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunProgram(args);
    }
    static inline std::unique_ptr<rs::test::LocalHttpsServer> sServer;
};

TEST_F(TimeServerProgram, TheServerComesFromTheOptionOrTheEnvironment) {
    int before = sServer->Requests("/good");
    Result r = Play({"--time-server", sServer->Url("/good")});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Read Time from Net:"), std::string::npos) << r.out;
    EXPECT_EQ(sServer->Requests("/good") - before, 1);

    before = sServer->Requests("/good");
    ::setenv(std::string(rs::TimeMgr::kServerVariable).c_str(), sServer->Url("/good").c_str(), 1);
    r = Play({});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Read Time from Net:"), std::string::npos) << r.out;
    EXPECT_EQ(sServer->Requests("/good") - before, 1);
}

TEST_F(TimeServerProgram, WithoutAServerNothingIsAskedAndPlainHttpIsRefused) {
    const int before = sServer->Requests("/good");
    Result r = Play({});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("Net Time"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Read Time from Net:"), std::string::npos) << r.out;

    const std::string plain = "http://127.0.0.1:" + std::to_string(sServer->Port()) + "/good";
    r = Play({"--time-server", plain});
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("--time-server must be an https:// address"), std::string::npos) << r.out;

    // In the environment a plain address is only warned about; the game plays without it.
    ::setenv(std::string(rs::TimeMgr::kServerVariable).c_str(), plain.c_str(), 1);
    r = Play({});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("REEFSPIN_TIME_SERVER is not an https:// address"), std::string::npos) << r.out;
    EXPECT_EQ(sServer->Requests("/good"), before);
}

}  // namespace
