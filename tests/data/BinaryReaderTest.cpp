/*
 * Feeds hand-written or test-written bytes to BinaryReader and checks the values, the bytes left
 * over and the kind of failure. Reads consume the stream in order, so each test has to ask for
 * types in the order the bytes were laid down. Failures fall into separate kinds: data that runs
 * out, a length that cannot be read as one, and a length that turns out negative.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DataTestUtil.h"
#include "data/BinaryReader.h"
#include "data/StaticDataError.h"

namespace rs {
namespace {

// Takes the bytes by value, so a test can go on using its own copy after the reader has consumed
// this one.
BinaryReader Reader(std::vector<std::uint8_t> bytes) { return BinaryReader(MemoryStream(std::move(bytes))); }

TEST(BinaryReader, ReadsLittleEndianNumbersAndOneByteBooleans) {
    // Low byte first: 34 12 is 0x1234, FE FF FF FF is -2 and 00 00 80 3F is 1.0. The reads take 2
    // + 4 + 4 + 1 + 1 + 2 = 14 bytes, the whole input.
    BinaryReader r = Reader({0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x02, 0xFF, 0xFF});
    EXPECT_EQ(r.ReadUInt16(), 0x1234);
    EXPECT_EQ(r.ReadInt32(), -2);
    EXPECT_EQ(r.ReadSingle(), 1.0f);
    EXPECT_FALSE(r.ReadBoolean());
    EXPECT_TRUE(r.ReadBoolean());  // any value other than 0
    EXPECT_EQ(r.ReadUInt16(), 0xFFFF);
    EXPECT_EQ(r.Remaining(), 0u);
}

TEST(BinaryReader, StringPrefixIsTheByteLengthSevenBitsAtATime) {
    struct Case {
        std::size_t length;
        std::vector<std::uint8_t> prefix;
    } cases[] = {{0, {0x00}}, {127, {0x7F}}, {128, {0x80, 0x01}}, {300, {0xAC, 0x02}}, {16384, {0x80, 0x80, 0x01}}};
    // Each prefix byte carries seven bits, lowest first, with the high bit set while more follow.
    // For 300 the low seven bits are 44, written as 0xAC, and the remaining 2 follows as 0x02.
    for (const Case& c : cases) {
        const std::string text(c.length, 'x');
        const auto bytes = test::Plain().Str(text).Bytes();
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length) << c.length;
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(c.prefix.size())), c.prefix)
            << c.length;
        BinaryReader r = Reader(bytes);
        EXPECT_EQ(r.ReadString(), text);
        EXPECT_EQ(r.Remaining(), 0u);
    }
}

TEST(BinaryReader, ChineseTextIsCountedInBytes) {
    const std::string tip = "道具未解锁";  // five characters, three bytes each
    const auto bytes = test::Plain().Str(tip).Bytes();
    ASSERT_EQ(bytes.size(), 16u);
    // One prefix byte plus 15 bytes of text make the 16; counting characters would give 5 here and
    // cut the text short.
    EXPECT_EQ(bytes[0], 15);
    // 43 such characters are 129 bytes: past 127, so the prefix takes two bytes.
    std::string longTip;
    for (int i = 0; i < 43; ++i) longTip += "球";
    const auto longBytes = test::Plain().Str(longTip).Bytes();
    // 129 is 1 x 128 + 1: the low group 1 with its high bit set gives 0x81, then 0x01.
    EXPECT_EQ(longBytes[0], 0x81);
    EXPECT_EQ(longBytes[1], 0x01);
    EXPECT_EQ(Reader(longBytes).ReadString(), longTip);
}

TEST(BinaryReader, RunningOutIsTheEndOfStreamFailure) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int read;  // 0 u16, 1 i32, 2 string
    } cases[] = {{"u16 of one byte", {0x01}, 0},
                 {"i32 of three bytes", {1, 2, 3}, 1},
                 {"string longer than the data", {0x05, 'a', 'b'}, 2},
                 {"prefix cut inside", {0x80}, 2},
                 {"nothing", {}, 0}};
    for (const Case& c : cases) {
        BinaryReader r = Reader(c.bytes);
        // The field name set here must turn up in the message, so that a failure tells which value
        // was being read.
        r.SetField("mMapName");
        try {
            if (c.read == 0) r.ReadUInt16();
            else if (c.read == 1) r.ReadInt32();
            else r.ReadString();
            // Reached only when the read returned normally. An exception of another type is not
            // caught here and fails the test as well.
            ADD_FAILURE() << c.what << ": no failure";
        } catch (const EndOfStreamError& e) {
            EXPECT_NE(std::string(e.what()).find("mMapName"), std::string::npos) << e.what();
        }
    }
}

TEST(BinaryReader, BrokenLengthPrefixesAreNotTheNormalEnd) {
    // Six groups with the high bit set: not a length at all.
    BinaryReader tooLong = Reader({0x80, 0x80, 0x80, 0x80, 0x80, 0x01, 'a'});
    EXPECT_THROW(tooLong.ReadString(), DataFormatError);
    // A length that wraps negative is an input/output failure, but not the end of the stream.
    BinaryReader negative = Reader({0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 'a'});
    // Catching EndOfStreamError first keeps it from slipping through the DataIOError handler as if
    // it were the expected failure.
    try {
        negative.ReadString();
        ADD_FAILURE() << "no failure";
    } catch (const EndOfStreamError&) {
        ADD_FAILURE() << "reported as the end of the stream";
    } catch (const DataIOError& e) {
        EXPECT_NE(std::string(e.what()).find("invalid string length"), std::string::npos);
    }
    // A huge length in a short stream is refused without allocating it.
    BinaryReader huge = Reader({0xFF, 0xFF, 0xFF, 0xFF, 0x07, 'a'});
    EXPECT_THROW(huge.ReadString(), EndOfStreamError);
}

TEST(BinaryReader, WriterIsTheInverse) {
    // -0.375 is exact in binary, so plain equality holds. NaN never equals itself and needs isnan.
    const auto bytes = test::Plain().U16(65535).I32(INT32_MIN).F32(-0.375f).Bool(true).Str("Reef01").F32(NAN).Bytes();
    BinaryReader r = Reader(bytes);
    EXPECT_EQ(r.ReadUInt16(), 65535);
    EXPECT_EQ(r.ReadInt32(), INT32_MIN);
    EXPECT_EQ(r.ReadSingle(), -0.375f);
    EXPECT_TRUE(r.ReadBoolean());
    EXPECT_EQ(r.ReadString(), "Reef01");
    EXPECT_TRUE(std::isnan(r.ReadSingle()));
}

}  // namespace
}  // namespace rs
