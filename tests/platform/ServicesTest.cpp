// The desktop's services: the notification schedule kept in the store and shown when due, the
// link opener's address check, and helper programs started without a shell.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/services/LinkOpener.h"
#include "platform/services/NotificationService.h"
#include "platform/services/Process.h"
#include "platform/settings/Settings.h"
#include "support/ScratchDir.h"
#include "world/FreshWorld.h"

namespace rs::test {
namespace {

// Keeps title and text in the order shown and reports success each time, so tests see what the
// service sent without a desktop.
struct FakeNotifier : IDesktopNotifier {
    std::vector<std::pair<std::string, std::string>> shown;
    bool Show(const std::string& title, const std::string& text) override {
        shown.emplace_back(title, text);
        return true;
    }
};

// The schedule is saved in Settings, so it is wiped on both sides of a test; otherwise one test's
// notifications would be pending in the next.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshWorld();
        Settings::DeleteAll();
    }
    void TearDown() override {
        Settings::DeleteAll();
        FreshWorld();
    }
};

TEST_F(ServicesTest, TheDesktopScheduleOutlivesTheRunAndShowsWhatIsDue) {
    auto notifier = std::make_shared<FakeNotifier>();
    {
        DesktopNotificationService s(notifier);
        s.Initialize();
        EXPECT_TRUE(s.IsReady());
        s.Schedule({1, "Reefspin", "soon", 1000});
        s.Schedule({2, "Reefspin", "later", 5000});
        s.Schedule({1, "Reefspin", "soon again", 2000});  // same id: replaces
    }
    // The first service is gone by now, so whatever this one lists was read back from the store.
    // Two entries remain of three calls, because id 1 was scheduled twice.
    DesktopNotificationService next(notifier);
    next.Initialize();
    auto pending = next.Pending();
    ASSERT_EQ(pending.size(), 2u);
    // At 2500 the replaced id 1, due at 2000, is shown and id 2, due at 5000, stays pending.
    next.ShowDue(2500);
    ASSERT_EQ(notifier->shown.size(), 1u);
    EXPECT_EQ(notifier->shown[0].second, "soon again");
    EXPECT_EQ(next.Pending().size(), 1u);
    // 2600 is still past 2000, so id 1 would appear again if showing it had not removed it.
    next.ShowDue(2600);
    EXPECT_EQ(notifier->shown.size(), 1u) << "shown once";
    next.CancelAll();
    // A fresh service proves that CancelAll emptied the saved schedule too, not just the list in
    // memory.
    DesktopNotificationService third(notifier);
    third.Initialize();
    EXPECT_TRUE(third.Pending().empty());
}

TEST_F(ServicesTest, ADamagedSavedScheduleIsDroppedNotFatal) {
    Settings::SetString(DesktopNotificationService::kStoreKey, "{not a list");
    DesktopNotificationService s(std::make_shared<FakeNotifier>());
    s.Initialize();
    EXPECT_TRUE(s.IsReady());
    EXPECT_TRUE(s.Pending().empty());
}

TEST(FreedesktopNotifier, TextsBecomeQuotedGVariantStrings) {
    EXPECT_EQ(FreedesktopNotifier::GVariantString("Hot new levels!"), "'Hot new levels!'");
    // An unescaped apostrophe would end the quoted string early. The doubled backslashes are C++
    // spelling: the result holds one before the apostrophe.
    EXPECT_EQ(FreedesktopNotifier::GVariantString("You've won"), "'You\\'ve won'");
    EXPECT_EQ(FreedesktopNotifier::GVariantString("a\\b"), "'a\\\\b'");
}

TEST(LinkOpener, OnlyWebAddressesAreOpened) {
    // An address needs http or https, a host after the slashes, and no space or newline. Text
    // starting with a dash is refused because a helper program could take it for an option.
    const struct {
        const char* url;
        bool ok;
    } cases[] = {
        {"https://flathub.org/apps/io.github.reefspin.Reefspin", true},
        {"http://example.org", true},
        {"file:///etc/passwd", false},
        {"--help", false},
        {"https://", false},
        {"https:///path", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n", false},
        {"javascript:alert(1)", false},
    };
    for (const auto& c : cases) EXPECT_EQ(LinkOpener::IsWebAddress(c.url), c.ok) << c.url;
    auto rec = std::make_shared<RecordingLinkOpener>();
    LinkOpener::Set(rec);
    EXPECT_FALSE(LinkOpener::Open("--version"));
    EXPECT_TRUE(LinkOpener::Open("https://example.org/page"));
    // Two calls but one entry: the refused text never reached the opener.
    ASSERT_EQ(rec->opened.size(), 1u);
    EXPECT_EQ(rec->opened[0], "https://example.org/page");
    // The opener is shared by the whole process, so the recording one must not outlive this test.
    LinkOpener::ResetStatics();
}

TEST(Process, ArgumentsReachTheProgramAsTheyAreWithoutAShell) {
    ScratchDir dir;
    // A shell would run the second command; the program gets one file name.
    const std::string name = (dir / "a; touch pwned").string();
    ASSERT_TRUE(Process::SpawnDetached({"touch", name}));
    // SpawnDetached does not wait for touch to finish, so the file is polled for up to 200 times
    // 10 ms, about two seconds.
    for (int i = 0; i < 200 && !std::filesystem::exists(name); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(name));
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
    // A shell would run the second command in the working directory, so that place is checked as
    // well as the scratch folder.
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    Process::Reap();
    // A program that cannot be found is reported by the call itself, not lost in the detached
    // child.
    EXPECT_FALSE(Process::SpawnDetached({"no-such-program-reefspin"}));
}

}  // namespace
}  // namespace rs::test
