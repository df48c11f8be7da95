/*
 * Checks FileDes, which enciphers with DES in CBC mode and pads to whole blocks: against a known
 * vector, over round trips, on damaged input and on files. Called without a key, Encrypt and
 * Decrypt use shared static keys that SetKey changes and ResetKeys restores, so the order of those
 * calls matters within a test. Decrypt reports trouble in the error of its DesResult, next to the
 * bytes it could still recover. The file functions return false or an empty optional instead and
 * write to the log.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "DataTestUtil.h"
#include "data/StaticDataMgr.h"
#include "platform/Log.h"
#include "platform/crypto/FileDes.h"

namespace rs {
namespace {

using test::TempDir;

// Gives 11, 48, 85 and so on, modulo 256. As 37 is odd, the values repeat only after 256 bytes, so
// a lost or swapped block shows up in a comparison.
std::vector<std::uint8_t> Sequence(std::size_t n) {
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i * 37 + 11);
    return v;
}

// Environment variables belong to the whole process, so TearDown clears the two that a test here
// sets, even if that test stopped early.
class FileDesTest : public ::testing::Test {
protected:
    void SetUp() override { StaticDataMgr::ResetForTests(); }
    void TearDown() override {
        unsetenv("REEFSPIN_DATA_KEY");
        unsetenv("REEFSPIN_DATA_IV");
        StaticDataMgr::ResetForTests();
    }
};

TEST_F(FileDesTest, MatchesTheClassicDesVector) {
    // Key 133457799BBCDFF1 turns 0123456789ABCDEF into 85E813540F0AB405; with a zero vector the
    // first CBC block is that ECB block, followed by one whole block of padding.
    const DesBlock key{0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
    const DesBlock zero{};
    const std::vector<std::uint8_t> plain{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    const auto cipher = FileDes::Encrypt(plain, key, zero);
    ASSERT_EQ(cipher.size(), 16u);
    const std::vector<std::uint8_t> expected{0x85, 0xE8, 0x13, 0x54, 0x0F, 0x0A, 0xB4, 0x05};
    EXPECT_EQ(std::vector<std::uint8_t>(cipher.begin(), cipher.begin() + 8), expected);
    const DesResult back = FileDes::Decrypt(cipher, key, zero);
    EXPECT_TRUE(back.Ok()) << back.error;
    EXPECT_EQ(back.bytes, plain);
}

TEST_F(FileDesTest, RoundTripsEveryLengthAroundTheBlockSize) {
    for (std::size_t n : {0, 1, 7, 8, 9, 255, 256, 257, 1000}) {
        const auto plain = Sequence(n);
        const auto cipher = FileDes::Encrypt(plain);
        // Padding is always added, so 7 bytes become 8, but 8 become 16, and an empty input still
        // gives one block.
        EXPECT_EQ(cipher.size(), (n / 8 + 1) * 8) << n;
        const DesResult back = FileDes::Decrypt(cipher);
        EXPECT_TRUE(back.Ok()) << n << ": " << back.error;
        EXPECT_EQ(back.bytes, plain) << n;
    }
}

TEST_F(FileDesTest, BadPaddingKeepsTheBlocksBeforeTheLast) {
    const auto plain = Sequence(20);  // three blocks: 8 + 8 + (4 bytes and 4 of padding)
    auto cipher = FileDes::Encrypt(plain);
    // Flipping the last byte of the middle cipher block flips the pad byte of the last plain block.
    cipher[15] ^= 0x01;
    const DesResult back = FileDes::Decrypt(cipher);
    EXPECT_FALSE(back.Ok());
    EXPECT_NE(back.error.find("padding"), std::string::npos) << back.error;
    // Three blocks went in, and the last is dropped because its padding cannot be trusted to say
    // where the data ends, which leaves 16 bytes.
    ASSERT_EQ(back.bytes.size(), 16u);
    // Only the first 8 bytes can be compared. In CBC the altered cipher block also deciphers to
    // garbage itself, so bytes 8 to 15 are returned but wrong.
    EXPECT_EQ(std::vector<std::uint8_t>(back.bytes.begin(), back.bytes.begin() + 8),
              std::vector<std::uint8_t>(plain.begin(), plain.begin() + 8));
}

TEST_F(FileDesTest, TruncatedAndEmptyInputsAreReportedNotThrown) {
    const auto plain = Sequence(30);
    auto cipher = FileDes::Encrypt(plain);  // 32 bytes
    // 29 bytes are three whole blocks and 5 loose bytes. Only 16 bytes are expected back: the last
    // whole block is held back too, as with bad padding.
    cipher.resize(29);
    DesResult back = FileDes::Decrypt(cipher);
    EXPECT_FALSE(back.Ok());
    EXPECT_EQ(back.bytes, std::vector<std::uint8_t>(plain.begin(), plain.begin() + 16));

    // Even an empty plain text enciphers to 8 bytes, so an empty cipher text is an error and not
    // an empty result.
    back = FileDes::Decrypt(std::vector<std::uint8_t>{});
    EXPECT_FALSE(back.Ok());
    EXPECT_TRUE(back.bytes.empty());
}

TEST_F(FileDesTest, DecryptDataToStreamLogsTheSourceAndKeepsWhatDeciphered) {
    const auto plain = Sequence(20);
    auto cipher = FileDes::Encrypt(plain);
    cipher[15] ^= 0x01;
    // Has to exist before the call, so that it catches the message the call logs.
    LogCapture log;
    MemoryStream stream = FileDes::DecryptDataToStream(cipher, "Item.bytes");
    EXPECT_EQ(stream.Length(), 16u);
    EXPECT_EQ(stream.Position(), 0u);
    EXPECT_TRUE(log.Contains("Item.bytes", LogLevel::Error));
    // The stream was returned to the caller, yet FileDes also counts it as open until CloseStream
    // is called.
    EXPECT_TRUE(FileDes::IsStreamOpen());
    FileDes::CloseStream();
    EXPECT_FALSE(FileDes::IsStreamOpen());
    FileDes::CloseStream();  // a second close does nothing
}

TEST_F(FileDesTest, EncryptFileReplacesTheOutputAndMayDeleteTheSource) {
    TempDir dir;
    const auto plain = Sequence(700);  // several 256-byte chunks and a tail
    test::WriteFile(dir / "plain.bin", plain);
    // The old file is longer than the new content, which is (700 / 8 + 1) * 8 = 704 bytes, so any
    // part left over would show in the comparison.
    test::WriteFile(dir / "out.bytes", std::vector<std::uint8_t>(5000, 0xAA));
    ASSERT_TRUE(FileDes::EncryptFile(dir / "plain.bin", dir / "out.bytes", false));
    // With the same key and vector the cipher text is always the same, so the file can be compared
    // with a result made in memory.
    EXPECT_EQ(test::ReadFile(dir / "out.bytes"), FileDes::Encrypt(plain));
    EXPECT_TRUE(std::filesystem::exists(dir / "plain.bin"));

    auto stream = FileDes::DecryptFileToStream(dir / "out.bytes");
    ASSERT_TRUE(stream.has_value());
    EXPECT_EQ(stream->Bytes(), plain);

    ASSERT_TRUE(FileDes::EncryptFile(dir / "plain.bin", dir / "out2.bytes", true));
    EXPECT_FALSE(std::filesystem::exists(dir / "plain.bin"));
    EXPECT_EQ(test::ReadFile(dir / "out2.bytes"), FileDes::Encrypt(plain));
}

TEST_F(FileDesTest, EncryptFileFailsCleanlyOnAMissingInputOrTheSameFile) {
    TempDir dir;
    LogCapture log;
    // The request to delete the source must do no harm when there is none, and no empty output may
    // appear.
    EXPECT_FALSE(FileDes::EncryptFile(dir / "none.bin", dir / "out.bytes", true));
    EXPECT_FALSE(std::filesystem::exists(dir / "out.bytes"));
    test::WriteFile(dir / "same.bin", Sequence(10));
    // Writing to the input path would overwrite the data being read, so the call is refused and
    // the file keeps its content.
    EXPECT_FALSE(FileDes::EncryptFile(dir / "same.bin", dir / "same.bin", false));
    EXPECT_EQ(test::ReadFile(dir / "same.bin"), Sequence(10));
    EXPECT_FALSE(FileDes::DecryptFileToStream(dir / "none.bytes").has_value());
    // One error for each of the three failed calls above.
    EXPECT_GE(log.Count(LogLevel::Error), 3);
}

// The text with a leading blank is 16 characters long, so a check of the length alone would let it
// through. Both upper and lower case digits are accepted.
TEST_F(FileDesTest, ParsesKeysOfExactlySixteenHexDigits) {
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {{"0123456789abcdef", true}, {"0123456789ABCDEF", true}, {"0123456789abcde", false},
                 {"0123456789abcdef0", false}, {"0123456789abcdeg", false}, {"", false}, {" 123456789abcdef", false}};
    for (const Case& c : cases) EXPECT_EQ(FileDes::ParseHexBlock(c.text).has_value(), c.ok) << c.text;
    EXPECT_EQ(*FileDes::ParseHexBlock("00ff10Ab7c000001"), (DesBlock{0x00, 0xFF, 0x10, 0xAB, 0x7C, 0x00, 0x00, 0x01}));
}

TEST_F(FileDesTest, TheEnvironmentNeverChangesTheGamesKey) {
    // Read before the variables are set, to have the values to compare with.
    const DesBlock builtInKey = FileDes::Key();
    const DesBlock builtInIV = FileDes::IV();
    setenv("REEFSPIN_DATA_KEY", "1122334455667788", 1);
    setenv("REEFSPIN_DATA_IV", "not-hex", 1);
    // Drops the current keys after the variables are set, so a lookup of the environment at this
    // point would show in the checks below.
    FileDes::ResetKeys();
    LogCapture log;
    EXPECT_EQ(FileDes::Key(), builtInKey);
    EXPECT_EQ(FileDes::IV(), builtInIV);
    EXPECT_FALSE(log.Contains("REEFSPIN_DATA"));
    // A shipped table still deciphers.
    if (const char* assets = std::getenv("REEFSPIN_ASSETS")) {
        const auto cipher = test::ReadFile(std::filesystem::path(assets) / "Xml" / "Item.bytes");
        // ReadFile gives an empty vector for a missing file, so this separates a wrong path from a
        // key that does not fit.
        ASSERT_FALSE(cipher.empty());
        EXPECT_TRUE(FileDes::Decrypt(cipher).Ok());
    }
}

TEST_F(FileDesTest, AToolsKeyLastsUntilTheReset) {
    const DesBlock builtInKey = FileDes::Key();
    FileDes::SetKey(DesBlock{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88});
    EXPECT_EQ(FileDes::Key(), (DesBlock{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}));
    FileDes::ResetKeys();
    EXPECT_EQ(FileDes::Key(), builtInKey);
}

TEST_F(FileDesTest, AnotherKeyDoesNotDecipher) {
    const auto plain = Sequence(64);
    const auto cipher = FileDes::Encrypt(plain);
    FileDes::SetKey(DesBlock{1, 2, 3, 4, 5, 6, 7, 8});
    const DesResult back = FileDes::Decrypt(cipher);
    // Compares the bytes and not Ok(), because a wrong key can by chance produce an ending that
    // looks like valid padding.
    EXPECT_NE(back.bytes, plain);
}

}  // namespace
}  // namespace rs
