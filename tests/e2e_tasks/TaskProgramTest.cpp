// A fresh player in the real program wins the first levels with the bot until the first shipped
// task is done, opens the task menu on the title screen, collects the award, and keeps it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "e2e/Png.h"
#include "e2e/ProgramRunner.h"

namespace e2e {
namespace {

using Json = nlohmann::json;

// Canvas points (720x1280, origin bottom-left) of the task screens' buttons as laid out.
constexpr float kTaskButton[] = {114, 1195};
constexpr float kSecondPageCollect[] = {360, 520};
constexpr float kAwardOk[] = {360, 419};

std::string Tap(const float* at) { return "tap " + std::to_string(at[0]) + " " + std::to_string(at[1]) + "\n"; }

class TaskProgramTest : public ProgramTest {
protected:
    Json Progress() const {
        const Result r = RunProgram({"--data-dir", Path("data"), "progress", "show"});
        EXPECT_EQ(r.status, 0) << r.out;
        const auto at = r.out.find('{');
        return at == std::string::npos ? Json() : Json::parse(r.out.substr(at), nullptr, false);
    }
    static std::string StateOf(const Json& p, const std::string& task) {
        for (const Json& t : p["tasks"])
            if (t["name"] == task) return t["state"];
        return "missing";
    }
    static int ItemCount(const Json& p, int id) {
        for (const Json& i : p["items"])
            if (i["id"] == id) return i["count"];
        return -1;
    }
    Result Run(std::vector<std::string> extra, const std::string& script) const {
        std::vector<std::string> args = Base();
        args.insert(args.end(), extra.begin(), extra.end());
        args.insert(args.end(), {"--script", Script(script)});
        return RunProgram(args);
    }
};

TEST_F(TaskProgramTest, WinsUntilTheFirstTaskIsDoneThenCollectsItsAward) {
    for (int level = 1; level <= 3; ++level) {
        const Result r = Run({"--level", std::to_string(level), "--status"},
                             "wait 1.5\nexpect Game/Game\nbot 60\nwait 2\nexpect Game/Result\nquit\n");
        ASSERT_EQ(r.status, 0) << r.out;
        const Json p = Progress();
        ASSERT_EQ(p["curPassedLevel"], level) << "the bot did not win level " << level;
        // The level start triggered the first task; it is done when level 3 is won.
        EXPECT_EQ(StateOf(p, "FirstWins"), level < 3 ? "Accepted" : "WaitingForAward");
        EXPECT_EQ(StateOf(p, "ReefSprint"), level < 3 ? "NotTriggered" : "Accepted");
    }
    const Json before = Progress();
    const int spins = ItemCount(before, 1);

    const Result r = Run({"--scene", "Title"}, "wait 0.5\n" + Tap(kTaskButton) + "wait 0.3\nscreenshot " + Path("menu.png") +
                                                   "\n" + Tap(kSecondPageCollect) + "wait 0.3\nscreenshot " +
                                                   Path("award.png") + "\n" + Tap(kAwardOk) + "wait 0.3\nquit\n");
    ASSERT_EQ(r.status, 0) << r.out;
    auto menu = png::Read(Path("menu.png"));
    auto award = png::Read(Path("award.png"));
    ASSERT_TRUE(menu && award);
    EXPECT_GT(DistinctColours(*menu), 20);
    const Json after = Progress();
    EXPECT_EQ(StateOf(after, "FirstWins"), "Finished");
    EXPECT_EQ(ItemCount(after, 1), spins + 1);

    // The next start keeps the award and the finished task.
    ASSERT_EQ(RunProgram({"--data-dir", Path("data"), "play", "--fixed-dt", "--scene", "Title", "--frames", "20"}).status, 0);
    const Json again = Progress();
    EXPECT_EQ(StateOf(again, "FirstWins"), "Finished");
    EXPECT_EQ(ItemCount(again, 1), spins + 1);
}

}  // namespace
}  // namespace e2e
