// A child process flushes changing progress as fast as it can and is killed with SIGKILL at
// random moments; every reopening must find a sound store holding exactly one flush's values,
// and never an older flush than the last one the child reported finished.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

#include "platform/Log.h"
#include "platform/settings/Settings.h"
#include "support/ScratchDir.h"

using rs::Settings;

namespace {

constexpr int kKeys = 40;

// Child: open, report ready, then flush generation after generation, reporting each one done.
[[noreturn]] void FlushForever(const std::filesystem::path& db, int reportFd) {
    rs::Log::SetConsoleEnabled(false);
    Settings::ResetStatics();
    if (!Settings::Open(db)) _exit(3);
    int gen = Settings::GetInt("Generation", 0);
    if (::write(reportFd, &gen, sizeof gen) != sizeof gen) _exit(4);
    for (;;) {
        ++gen;
        Settings::SetInt("Generation", gen);
        for (int k = 0; k < kKeys; ++k) Settings::SetInt("StarCnt_" + std::to_string(k + 1), gen * 3 + k);
        Settings::SetString("ItemData", "1," + std::to_string(gen) + "|2," + std::to_string(gen % 7));
        if (gen % 5 == 0) Settings::DeleteKey("Odd");
        else Settings::SetInt("Odd", gen);
        if (!Settings::Flush()) _exit(5);
        if (::write(reportFd, &gen, sizeof gen) != sizeof gen) _exit(6);
    }
}

// Reads every report the child managed to send; the last is the newest finished flush.
int LastReport(int fd) {
    int last = -1, v = 0;
    while (::read(fd, &v, sizeof v) == sizeof v) last = v;
    return last;
}

void ExpectOneFlush(int gen) {
    ASSERT_GE(gen, 0);
    if (gen == 0) {
        EXPECT_FALSE(Settings::HasKey("StarCnt_1"));
        return;
    }
    for (int k = 0; k < kKeys; ++k) ASSERT_EQ(Settings::GetInt("StarCnt_" + std::to_string(k + 1), -1), gen * 3 + k);
    ASSERT_EQ(Settings::GetString("ItemData"), "1," + std::to_string(gen) + "|2," + std::to_string(gen % 7));
    if (gen % 5 == 0) ASSERT_FALSE(Settings::HasKey("Odd"));
    else ASSERT_EQ(Settings::GetInt("Odd", -1), gen);
}

TEST(SettingsCrash, KilledFlushesLeaveTheLastOrThePreviousFlush) {
    rs::test::ScratchDir dir;
    const auto db = dir / "progress.db";
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> delayUs(0, 4000);
    int kills = 0, lastGen = 0, killedMidFlush = 0, waitedRounds = 0;

    for (int round = 0; round < 120; ++round) {
        Settings::ResetStatics();
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            FlushForever(db, fds[1]);
        }
        ::close(fds[1]);
        // Most rounds kill inside the flush loop; every eighth kill may land while opening.
        int reported = -1;
        if (round % 8 != 0) {
            int& ready = reported;
            ASSERT_EQ(::read(fds[0], &ready, sizeof ready), static_cast<ssize_t>(sizeof ready));
            ASSERT_EQ(ready, lastGen) << "the child opened a different flush than the parent saw";
            // Let at least one flush finish, so that every such round moves the store on.
            ASSERT_EQ(::read(fds[0], &reported, sizeof reported), static_cast<ssize_t>(sizeof reported));
            ++waitedRounds;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself, status " << status;
        ++kills;
        if (int later = LastReport(fds[0]); later >= 0) reported = later;
        ::close(fds[0]);

        if (std::filesystem::exists(db.string() + "-journal")) ++killedMidFlush;
        rs::LogCapture log;
        ASSERT_TRUE(Settings::Open(db));
        EXPECT_EQ(log.Count(rs::LogLevel::Error), 0) << "round " << round;
        EXPECT_EQ(log.Count(rs::LogLevel::Warning), 0) << "round " << round;
        int gen = Settings::GetInt("Generation", 0);
        // The flush in progress when the kill came may or may not have committed.
        if (reported >= 0) {
            ASSERT_TRUE(gen == reported || gen == reported + 1) << "round " << round << ": found " << gen
                                                                << ", last finished flush " << reported;
        } else {
            ASSERT_EQ(gen, lastGen) << "killed while opening, yet the store changed; round " << round << " reported " << reported << " last " << lastGen;
        }
        ASSERT_GE(gen, lastGen);
        ExpectOneFlush(gen);
        lastGen = gen;
        Settings::ResetStatics();
    }
    EXPECT_GE(kills, 100);
    RecordProperty("KilledMidFlush", killedMidFlush);
    std::printf("%d kills, %d of them left a journal behind, %d flushes\n", kills, killedMidFlush, lastGen);
    EXPECT_GE(lastGen, waitedRounds);
}

}  // namespace
