// An install is a real layout: the program in bin/, its assets under share/reefspin/, found by
// the installed program from wherever it is started; the desktop entry and AppStream data pass
// their validators; the icons are there at every size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "e2e/ProgramRunner.h"
#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

// Installs the build once into a scratch prefix with cmake --install, then lets each test inspect
// or run that same tree, which is removed after the last one. REEFSPIN_BUILD must name the build
// folder. Which finds the outside tools by trying each PATH entry in order and returns an empty
// path when none has the tool, which callers can test for.
fs::path Which(const char* tool) {
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "/usr/bin:/bin";
    // Using <= lets an empty last entry be tried too. For "/a:/b" (size 5) start goes 0, 3, 6 and
    // the loop ends.
    for (std::size_t start = 0; start <= rest.size();) {
        // With no further colon find gives npos, the largest value, and min turns it into the end
        // of the string.
        const std::size_t end = std::min(rest.find(':', start), rest.size());
        const fs::path candidate = fs::path(rest.substr(start, end - start)) / tool;
        if (fs::exists(candidate)) return candidate;
        start = end + 1;
    }
    return {};
}

class InstallTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const char* build = std::getenv("REEFSPIN_BUILD");
        // Must come before the command below, which builds a string from this pointer.
        ASSERT_NE(build, nullptr);
        prefix = rs::test::MakeScratchFolder("reefspin-install-");
        const auto r = e2e::RunCommand({Which("cmake").string(), "--install", build, "--prefix", prefix.string()});
        ASSERT_EQ(r.status, 0) << r.out;
    }
    static void TearDownTestSuite() { fs::remove_all(prefix); }
    // Static because the suite-wide set-up and every test share one install.
    static inline fs::path prefix;
};

TEST_F(InstallTest, LaysOutTheGnuDirectories) {
    EXPECT_TRUE(fs::exists(prefix / "bin/reefspin"));
    EXPECT_TRUE(fs::exists(prefix / "share/reefspin/assets/manifest.json"));
    EXPECT_TRUE(fs::exists(prefix / "share/applications/io.github.reefspin.Reefspin.desktop"));
    EXPECT_TRUE(fs::exists(prefix / "share/metainfo/io.github.reefspin.Reefspin.metainfo.xml"));
    // The themed icon folders are named by pixel size, and each needs its own PNG; the SVG sits
    // apart under scalable.
    for (const char* size : {"48x48", "64x64", "128x128", "256x256"})
        EXPECT_TRUE(fs::exists(prefix / "share/icons/hicolor" / size / "apps/reefspin.png")) << size;
    EXPECT_TRUE(fs::exists(prefix / "share/icons/hicolor/scalable/apps/reefspin.svg"));
}

TEST_F(InstallTest, InstalledProgramFindsItsAssetsFromAnyFolder) {
    // A folder outside the prefix, so assets looked up relative to the working folder would not be
    // found.
    const fs::path elsewhere = fs::temp_directory_path();
    const auto r = e2e::RunCommand({(prefix / "bin/reefspin").string(), "sim", "--level", "1", "--aims", "0"},
                                   {"REEFSPIN_ASSETS", "REEFSPIN_DATA_DIR"}, elsewhere);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("level 1:"), std::string::npos) << r.out;
}

TEST_F(InstallTest, DesktopEntryAndAppStreamDataValidate) {
    const fs::path desktopValidate = Which("desktop-file-validate");
    const fs::path appstream = Which("appstreamcli");
    // Both tools are optional on a build machine, so lacking either one skips the whole test
    // instead of failing it.
    if (desktopValidate.empty() || appstream.empty()) GTEST_SKIP() << "validators not installed";
    auto r = e2e::RunCommand(
        {desktopValidate.string(), (prefix / "share/applications/io.github.reefspin.Reefspin.desktop").string()});
    EXPECT_EQ(r.status, 0) << r.out;
    // With --no-net the validator does not check remote URLs, so the result does not depend on a
    // connection.
    r = e2e::RunCommand({appstream.string(), "validate", "--no-net",
                         (prefix / "share/metainfo/io.github.reefspin.Reefspin.metainfo.xml").string()});
    EXPECT_EQ(r.status, 0) << r.out;
}

}  // namespace
