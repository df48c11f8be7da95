// Our DES-CBC files against an independent implementation: the openssl command line.
#include <gtest/gtest.h>

#include "DataTestUtil.h"
#include "data/DataTableTool.h"
#include "data/StaticDataGame.h"
#include "data/StaticDataMgr.h"

namespace rs {
namespace {

// Skips its tests where openssl cannot do DES, so a machine without the legacy provider does not
// report failures. The commands and their files all live in mDir.
class OpenSslCrossCheck : public ::testing::Test {
protected:
    void SetUp() override {
        StaticDataMgr::ResetForTests();
        // DES lives in openssl 3's legacy provider, which may not be installed.
        const auto probe = test::Run("echo probe | openssl enc -des-cbc -K 0011223344556677 -iv 0011223344556677 "
                                     "-provider legacy -provider default",
                                     mDir.Path());
        // The exit code of a pipeline is that of its last command, so this is the result of
        // openssl and not of echo.
        if (probe.exitCode != 0) GTEST_SKIP() << "openssl with the legacy provider is not available: " << probe.err;
    }
    void TearDown() override { StaticDataMgr::ResetForTests(); }

    // Builds the command for one direction, -e to encipher or -d to decipher, with the key and
    // vector FileDes holds at that moment. Given as raw hex through -K and -iv, they are used
    // directly, with no password or salt involved.
    std::string OpenSsl(const char* direction, const std::filesystem::path& in, const std::filesystem::path& out) {
        return std::string("openssl enc ") + direction + " -des-cbc -K " + test::Hex(FileDes::Key()) + " -iv " +
               test::Hex(FileDes::IV()) + " -provider legacy -provider default -in '" + in.string() + "' -out '" +
               out.string() + "'";
    }

    test::TempDir mDir;
};

TEST_F(OpenSslCrossCheck, OurLoaderReadsATableEncipheredByOpenSsl) {
    std::vector<std::uint8_t> plain;
    ASSERT_TRUE(DataTableTool::EncodeJson(DataTableKind::Strings, R"([
        {"mID": 10, "mRefName": "达到本关最大使用次数提示", "mStrings": ["Limit reached", "已达到本关最大使用次数"]},
        {"mID": 11, "mRefName": "道具未解锁", "mStrings": ["Locked"]}])",
                                          "Strings.json", plain)
                    .ok);
    test::WriteFile(mDir / "plain.bin", plain);
    ASSERT_EQ(test::Run(OpenSsl("-e", mDir / "plain.bin", mDir / "Strings.bytes"), mDir.Path()).exitCode, 0);
    const auto cipher = test::ReadFile(mDir / "Strings.bytes");
    // Equal bytes mean that both sides agree on the padding and the chaining as well as on the
    // cipher.
    EXPECT_EQ(cipher, FileDes::Encrypt(plain));

    // Takes the openssl output on through deciphering and record parsing, and the Chinese text
    // shows that multi-byte strings survive the trip.
    StaticDataGame holder;
    StaticDataGame::LoadFromStream<StringsData>("Strings.bytes", FileDes::DecryptDataToStream(cipher, "Strings.bytes"),
                                                *holder.mStringsDataMap);
    ASSERT_EQ(holder.mStringsDataMap->size(), 2u);
    EXPECT_EQ(holder.mStringsDataMap->Find(10)->mStrings[1], "已达到本关最大使用次数");
    EXPECT_EQ(holder.mStringsDataMap->Find(11)->mStrings[0], "Locked");
}

TEST_F(OpenSslCrossCheck, OpenSslDeciphersOurToolsOutput) {
    // 1000 is a multiple of 8, so the tool has to add a whole block of padding, which openssl must
    // recognise and strip to give back exactly these bytes.
    std::vector<std::uint8_t> plain(1000);
    for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<std::uint8_t>(i * 7 + 3);
    test::WriteFile(mDir / "plain.bin", plain);
    ASSERT_TRUE(DataTableTool::Encrypt(mDir / "plain.bin", mDir / "out.bytes", false).ok);
    ASSERT_EQ(test::Run(OpenSsl("-d", mDir / "out.bytes", mDir / "back.bin"), mDir.Path()).exitCode, 0);
    EXPECT_EQ(test::ReadFile(mDir / "back.bin"), plain);
}

}  // namespace
}  // namespace rs
