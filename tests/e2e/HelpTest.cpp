// The command line as a new user meets it: each command's help says what it needs and which
// global folders it uses, mistakes get a message that says what to do and a non-zero exit, and
// every script command the reader accepts is documented.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ProgramRunner.h"
#include "platform/script/Script.h"

namespace e2e {
namespace {

class Help : public ProgramTest {};

struct Case {
    const char* name;
    std::vector<std::string> args;  // after --data-dir
    bool ok;                        // exit status 0
    std::vector<std::string> says;  // parts of the output
    std::vector<std::string> never = {};
};

const Case kCases[] = {
    {"SimHelpHasADefaultLevelAndSaysItKeepsProgressApart", {"sim", "--help"}, true,
     {"--level INT:INT in [1 - 65535]=1", "--data-dir", "--assets", "never touches the player's progress",
      "{greedy,reckless}"},
     {"REQUIRED"}},
    {"SimWithoutBotOrAimsSaysWhatItNeeds", {"sim", "--level", "1"}, false, {"--bot NAME", "--aims"}},
    {"SimLevelDefaultsToOneButStillNeedsAShooter", {"sim"}, false, {"--bot NAME"}, {"is required"}},
    {"SimTakesTheRecklessBot", {"sim", "--level", "1", "--bot", "reckless", "--max-shots", "3"}, true, {"level 1:"}},
    {"SimUnknownBotListsTheBots", {"sim", "--bot", "nobody"}, false, {"greedy", "reckless"}},
    {"PlayUnknownBotListsTheSameBots", {"play", "--bot", "nobody"}, false, {"greedy", "reckless"}},
    {"SimLevelZeroIsRefused", {"sim", "--level", "0", "--bot", "greedy"}, false, {"--level"}},
    {"PlayHelpPointsToTheScriptTopic", {"play", "--help"}, true,
     {"reefspin help script", "--data-dir", "--assets"}, {"{false}", "--level INT:INT in [1 - 65535]=0"}},
    {"EditorHelpSaysWhereMapsGoAndPlayTests", {"editor", "--help"}, true,
     {"--maps", "play-test", "made when missing", "editor-playtest.db", "--data-dir", "--assets"}},
    {"ProgressUsesBothFolders", {"progress", "show", "--help"}, true, {"--data-dir", "--assets"}},
    {"LevelsCheckUsesTheAssetsOnly", {"levels", "check", "--help"}, true, {"--assets", "does not use --data-dir"}},
    {"DataUsesNeither", {"data", "build", "--help"}, true, {"uses neither --data-dir nor --assets"}},
    {"ImportUsesNeither", {"import", "--help"}, true, {"uses neither --data-dir nor --assets"}},
    {"AGroupWithoutItsCommandNamesThem", {"progress"}, false, {"reefspin progress: needs a command: show, export, import, reset"}},
    {"NegativeFramesSayTheLimit", {"play", "--frames", "-1"}, false, {"--frames: must be 0 or more"}, {"17976931348623157"}},
    {"NegativeSeedIsRefused", {"sim", "--seed", "-1", "--bot", "greedy"}, false, {"--seed: must be 0 or more"}},
    {"TopHelpNamesTheHelpTopics", {"--help"}, true, {"Usage: reefspin ", "reefspin help script"}},
    {"UnknownTopicIsRefused", {"help", "nothing"}, false, {"script", "commands"}},
    {"EveryCommandsHelpInOne", {"help", "commands"}, true,
     {"Usage: reefspin sim", "Usage: reefspin data build", "Usage: reefspin levels check", "Usage: reefspin editor"}},
    {"ManualSections", {"help", "--man"}, true, {"[COMMANDS]", "[SCRIPTS]", "reefspin sim", "\\-\\-bot"}},
};

class HelpCase : public Help, public ::testing::WithParamInterface<Case> {};

TEST_P(HelpCase, SaysWhatItShould) {
    const Case& c = GetParam();
    std::vector<std::string> args{"--data-dir", Path("data")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = RunProgram(args);
    EXPECT_EQ(r.status == 0, c.ok) << r.status << "\n" << r.out;
    for (const std::string& s : c.says) EXPECT_NE(r.out.find(s), std::string::npos) << "missing: " << s << "\n" << r.out;
    for (const std::string& s : c.never) EXPECT_EQ(r.out.find(s), std::string::npos) << "should not say: " << s << "\n" << r.out;
}

INSTANTIATE_TEST_SUITE_P(CommandLine, HelpCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The reader's own list, so that a command added to it and not to the help fails here.
TEST_F(Help, TheScriptTopicListsEveryCommandTheReaderAccepts) {
    const Result r = RunProgram({"help", "script"});
    ASSERT_EQ(r.status, 0) << r.out;
    const auto names = rs::Script::CommandNames();
    EXPECT_GE(names.size(), 16u);
    for (std::string_view name : names) {
        std::string line = "\n  " + std::string(name);
        EXPECT_NE(r.out.find(line), std::string::npos) << name << " is not documented:\n" << r.out;
        // Each documented command is one the reader takes (with its arguments, or none).
        std::string error;
        const bool some = rs::Script::Parse(std::string(name), "x", error).has_value();
        EXPECT_TRUE(some || error.find("unknown command") == std::string::npos) << name << ": " << error;
    }
}

// The manual page, where the build made one, carries the commands and the script topic.
TEST_F(Help, TheManualPageHoldsTheCommandsAndScripts) {
    const char* build = std::getenv("REEFSPIN_BUILD");
    const fs::path man = fs::path(build ? build : ".") / "reefspin.6";
    if (!fs::exists(man)) GTEST_SKIP() << "no manual page (help2man not installed)";
    std::stringstream text;
    text << std::ifstream(man).rdbuf();
    for (const char* s : {".SH COMMANDS", ".SH SCRIPTS", "keydown", "never touches the player's progress"})
        EXPECT_NE(text.str().find(s), std::string::npos) << s;
}

}  // namespace
}  // namespace e2e
