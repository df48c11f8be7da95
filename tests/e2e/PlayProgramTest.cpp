// Runs the real program under SDL's offscreen driver and looks at what it drew.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Png.h"
#include "ProgramRunner.h"

namespace fs = std::filesystem;

namespace {

using e2e::Result;
using e2e::RunProgram;
using e2e::DistinctColours;
using PlayProgram = e2e::ProgramTest;

// The title screen instead of the level the program opens by default.
std::vector<std::string> OnTitle(std::vector<std::string> args) {
    // The option goes at the end, so the arguments passed in must already hold the play command it
    // belongs to. Callers may append more play options afterwards.
    args.insert(args.end(), {"--scene", "Title"});
    return args;
}

// Warm yellow of the title lettering somewhere in the top third.
bool HasTitleColour(const png::Image& img) {
    // In a picture 960 high this covers rows 0 to 319.
    for (int y = 0; y < img.height / 3; ++y)
        for (int x = 0; x < img.width; ++x) {
            const std::uint32_t p = img.Pixel(x, y);
            const int r = static_cast<int>(p >> 24), g = static_cast<int>((p >> 16) & 255), b = static_cast<int>((p >> 8) & 255);
            // The green and blue limits keep white out: 250, 220, 90 counts as lettering, while
            // 255, 255, 255 fails on both.
            if (r > 235 && g > 200 && g < 245 && b < 150) return true;
        }
    return false;
}

}  // namespace

TEST_F(PlayProgram, FramesAndScreenshotShowTheTitle) {
    auto args = OnTitle(Base());
    args.insert(args.end(), {"--frames", "120", "--screenshot", Path("out.png")});
    const Result r = RunProgram(args);
    ASSERT_EQ(r.status, 0) << r.out;
    const auto img = png::Read(Path("out.png"));
    ASSERT_TRUE(img) << "not a readable PNG";
    EXPECT_EQ(img->width, 540);
    EXPECT_EQ(img->height, 960);
    // Rules out a blank or nearly flat picture, which would still have the right size.
    EXPECT_GT(DistinctColours(*img), 100);
    EXPECT_TRUE(HasTitleColour(*img));
}

TEST_F(PlayProgram, AnOrdinaryStartToTheMenuLogsNoErrorOrWarning) {
    // Loading, the services' start (adverts, no remote configuration, no time server) and the menu.
    auto args = Base();
    // Base() is used without OnTitle here, so the run goes through the program's default start.
    args.insert(args.end(), {"--frames", "420"});
    const Result r = RunProgram(args);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("[error]"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("[warning]"), std::string::npos) << r.out;
}

TEST_F(PlayProgram, SameSeedSamePictureOtherSeedOther) {
    auto shot = [&](const std::string& seed, const std::string& name) {
        // --fixed-dt makes each frame advance by the same step, whatever the machine's speed.
        // Without it, 30 frames could cover different times and two runs with one seed need not
        // match.
        const Result r = RunProgram({"--data-dir", Path("data"), "play", "--scene", "Title", "--fixed-dt", "--seed", seed,
                                     "--frames", "30", "--screenshot", Path(name)});
        // EXPECT, since the lambda returns a value and ASSERT can't be used in it. A missing
        // picture is caught by the ASSERT_TRUE below, before the results are dereferenced.
        EXPECT_EQ(r.status, 0) << r.out;
        return png::Read(Path(name));
    };
    const auto a = shot("5", "a.png"), b = shot("5", "b.png"), c = shot("6", "c.png");
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->rgba, b->rgba);
    EXPECT_NE(a->rgba, c->rgba);  // the bubbles start elsewhere
}

TEST_F(PlayProgram, PlayOnTheTitleOpensTheLevel) {
    // The second picture is taken 0.6 s after the tap, while the scene is still Title, so it
    // catches the darkening. Another 2.5 s pass before the level is expected. A shorter first wait
    // could miss the dimming, and a longer one could miss the title.
    const std::string script = Script(
        "# tap the Play button: the screen darkens and the level opens\n"
        "wait 0.25\n"
        "screenshot " + Path("before.png") + "\n"
        "tap 360 250\n"
        "wait 0.6\n"
        "screenshot " + Path("after.png") + "\n"
        "expect Title\n"
        "wait 2.5\n"
        "expect Game/Game\n"
        "quit\n");
    auto args = OnTitle(Base());
    args.insert(args.end(), {"--script", script, "--status"});
    const Result r = RunProgram(args);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("\"scene\":\"Title\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"level\":1"), std::string::npos) << r.out;
    const auto before = png::Read(Path("before.png")), after = png::Read(Path("after.png"));
    ASSERT_TRUE(before && after);
    // The blackout dims the screen: a corner gets darker.
    auto lum = [](const png::Image& i, int x, int y) {
        const std::uint32_t p = i.Pixel(x, y);
        return static_cast<int>(p >> 24) + static_cast<int>((p >> 16) & 255) + static_cast<int>((p >> 8) & 255);
    };
    // Whole-number form of "below 70 percent": if the corner was 300 before, it must be under 210
    // after.
    EXPECT_LT(lum(*after, 10, 10) * 10, lum(*before, 10, 10) * 7);
}

TEST_F(PlayProgram, ScriptFailuresExitNonZeroWithAReason) {
    struct Case {
        std::string script;
        int status;
        std::string message;
    };
    // Status 1 is for a script that fails as it runs, 2 for text the reader refuses. In the
    // refused rows the message carries the file and the line, so 'jump' on the second line gives
    // script.txt:2.
    const std::vector<Case> cases = {
        {"expect Game\n", 1, "expected scene Game, but the scene is Title"},
        {"expect Title/Game\n", 1, "expected state Game, but the state is (none)"},
        {"shoot 10\n", 1, "there is no shooter to aim with right now"},
        {"bot 3\nexpect Title\n", 0, ""},  // no level to play: the bot is done at once
        {"wait 0\njump 3\n", 2, "script.txt:2: unknown command 'jump'"},
        {"tap 1\n", 2, "script.txt:1: 'tap' takes 2 number(s)"},
    };
    for (const Case& c : cases) {
        // The checks below go on after a failure, so the script's text is attached to tell which
        // row went wrong.
        SCOPED_TRACE(c.script);
        auto args = OnTitle(Base());
        args.insert(args.end(), {"--script", Script(c.script)});
        const Result r = RunProgram(args);
        EXPECT_EQ(r.status, c.status) << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
}

TEST_F(PlayProgram, EscapeOnTheTitleQuits) {
    auto args = OnTitle(Base());
    // The long wait is the proof: if Escape did nothing, the script would carry on for 30 s and
    // the frame number would be far higher.
    args.insert(args.end(), {"--script", Script("wait 0.1\nkey Escape\nwait 30\n"), "--status"});
    const Result r = RunProgram(args);
    EXPECT_EQ(r.status, 0) << r.out;
    // It left long before the 30 s wait ended.
    const auto at = r.out.find("\"frame\":");
    // Must stop here when the field is absent, as the offset below would be computed from npos.
    ASSERT_NE(at, std::string::npos) << r.out;
    // 8 is the length of "frame": with its quotes and colon, and stoi stops at the first character
    // after the digits. At 60 frames a second, 0.1 s is about 6 frames and 30 s about 1800, so a
    // limit of 30 separates the two clearly.
    EXPECT_LT(std::stoi(r.out.substr(at + 8)), 30) << r.out;
}
