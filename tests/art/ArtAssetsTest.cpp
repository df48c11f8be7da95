// The generated art and sound: every name the game asks for is drawn, at the size the game
// expects, in a file a loader can read; the sounds are audible and the music loops join cleanly.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <unistd.h>

#include "../../tools/artgen/Names.h"
#include "support/ScratchDir.h"

namespace fs = std::filesystem;
using rs::art::AllAssets;
using rs::art::AssetKind;
using rs::art::AssetSpec;

namespace {

// Folder of the generated assets, taken from REEFSPIN_ASSETS. An unset variable gives an empty
// path, which SetUp takes as the signal to skip the test rather than fail it.
fs::path AssetDir() {
    const char* d = std::getenv("REEFSPIN_ASSETS");
    return d ? fs::path(d) : fs::path();
}

// Reads in binary mode, so the byte offsets used by the header readers hold on every platform. A
// file that can't be opened gives an empty string, which ReadPngHeader and ReadWav turn into
// nullopt through their size checks.
std::string ReadAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Big-endian read, the byte order of PNG. Each char goes through uint8_t first: where char is
// signed, 0x89 would otherwise widen to 0xFFFFFF89 and its set bits would spill over the higher
// bytes. The caller makes sure that at + 3 is inside the string.
uint32_t Be32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 | uint32_t(uint8_t(s[at + 2])) << 8 |
           uint32_t(uint8_t(s[at + 3]));
}
uint32_t Le32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
           uint32_t(uint8_t(s[at + 3])) << 24;
}
uint16_t Le16(const std::string& s, size_t at) { return uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8); }

struct PngInfo {
    uint32_t width = 0, height = 0;
    int bitDepth = 0, colourType = 0;
};

// Checks the signature and that the first chunk is IHDR, then reads the fields at their fixed
// offsets. 33 bytes are the 8 of the signature plus the whole IHDR chunk: 4 length, 4 type, 13
// data, 4 checksum. The checksum and the pixel data are not looked at.
std::optional<PngInfo> ReadPngHeader(const std::string& b) {
    static const char kSig[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    if (b.size() < 33 || b.compare(0, 8, std::string(kSig, 8)) != 0 || b.compare(12, 4, "IHDR") != 0) return std::nullopt;
    return PngInfo{Be32(b, 16), Be32(b, 20), uint8_t(b[24]), uint8_t(b[25])};
}

// ReadWav fills samples as 16-bit values whatever bits says, so they mean something just when bits
// is 16 and format is 1 (PCM); the sound test checks both.
struct Wav {
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;
};

// Reads a RIFF WAVE file chunk by chunk; nullopt when it is not one.
std::optional<Wav> ReadWav(const std::string& b) {
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return std::nullopt;
    Wav w;
    bool fmt = false, data = false;
    // The walk starts after the 12-byte RIFF header and needs 8 bytes for a chunk's id and length;
    // fewer left over end it. Chunks with other ids are stepped over, and fmt and data may come in
    // either order.
    for (size_t at = 12; at + 8 <= b.size();) {
        std::string id = b.substr(at, 4);
        uint32_t len = Le32(b, at + 4);
        // A chunk that claims more bytes than the file holds marks it as cut short; this check
        // also keeps the reads below inside the string.
        if (at + 8 + len > b.size()) return std::nullopt;
        if (id == "fmt " && len >= 16) {
            w.format = Le16(b, at + 8), w.channels = Le16(b, at + 10), w.rate = int(Le32(b, at + 12)), w.bits = Le16(b, at + 22);
            fmt = true;
        } else if (id == "data") {
            w.samples.resize(len / 2);
            for (size_t i = 0; i < w.samples.size(); ++i) w.samples[i] = int16_t(Le16(b, at + 8 + i * 2));
            data = true;
        }
        // RIFF pads chunks to an even length without counting the pad byte, so a chunk of 5 moves
        // the position by 8 + 5 + 1 = 14.
        at += 8 + len + (len & 1);
    }
    if (!fmt || !data) return std::nullopt;
    return w;
}

// Loads the manifest before each test and indexes its entries by name. A skip or a failed
// assertion in SetUp keeps the test body from running, so the bodies can rely on the manifest
// having been parsed.
class ArtAssets : public ::testing::Test {
protected:
    void SetUp() override {
        dir = AssetDir();
        if (dir.empty()) GTEST_SKIP() << "REEFSPIN_ASSETS is not set";
        std::ifstream f(dir / "manifest.json");
        ASSERT_TRUE(f) << "no manifest in " << dir;
        manifest = nlohmann::json::parse(f, nullptr, false);
        ASSERT_FALSE(manifest.is_discarded()) << "manifest.json is not valid JSON";
        for (const auto& e : manifest["files"]) entries[e["name"].get<std::string>()] = e;
    }
    fs::path dir;
    nlohmann::json manifest;
    std::map<std::string, nlohmann::json> entries;
};

// Equal counts plus every expected name being found leave no room for extra entries, as long as
// AllAssets repeats no name.
TEST_F(ArtAssets, ManifestListsExactlyTheNamedAssets) {
    auto all = AllAssets();
    EXPECT_EQ(entries.size(), all.size());
    for (const AssetSpec& s : all) {
        auto it = entries.find(s.name);
        ASSERT_NE(it, entries.end()) << s.name << " is missing from the manifest";
        const auto& e = it->second;
        EXPECT_EQ(e["path"], rs::art::FilePath(s)) << s.name;
        const char* kind = s.kind == AssetKind::Image ? "image" : (s.kind == AssetKind::Sound ? "sound" : "music");
        EXPECT_EQ(e["kind"], kind) << s.name;
        if (s.kind == AssetKind::Image) {
            EXPECT_EQ(e["width"], s.width) << s.name;
            EXPECT_EQ(e["height"], s.height) << s.name;
        }
    }
    EXPECT_EQ(manifest["ballDiameterPx"], rs::art::kBallPx);
}

TEST_F(ArtAssets, NamesTheGameAsksForAreListed) {
    // A few resource names fixed by the game's own code paths, spelt out here on purpose.
    for (const char* n : {"Balls/Rand", "Balls/Stone", "Balls/Ice", "Balls/Bomb", "Balls/IcyBomb", "Balls/Zombie",
                          "Balls/Split_Pink_4", "Balls/Changing_DeepBlue_10", "Balls/Split_Red_0", "SceneBg/Reef01",
                          "SceneBg/Reef10", "Sounds/BallHit7", "Sounds/StarDing3", "Sounds/FishInCenter",
                          "Sounds/CenterBreak", "Music/Menu", "Music/Game"})
        EXPECT_TRUE(entries.count(n)) << n;
}

TEST_F(ArtAssets, EveryImageIsAnRgbaPngOfItsListedSize) {
    for (const AssetSpec& s : AllAssets()) {
        if (s.kind != AssetKind::Image) continue;
        std::string bytes = ReadAll(dir / rs::art::FilePath(s));
        auto png = ReadPngHeader(bytes);
        ASSERT_TRUE(png) << s.name << " is not a PNG file";
        EXPECT_EQ(png->width, uint32_t(s.width)) << s.name;
        EXPECT_EQ(png->height, uint32_t(s.height)) << s.name;
        EXPECT_EQ(png->bitDepth, 8) << s.name;
        EXPECT_EQ(png->colourType, 6) << s.name << " has no alpha channel";
        // The pixels are not decoded here; the manifest's fourth mean, the alpha, has to be above
        // zero.
        EXPECT_GT(entries[s.name]["mean"][3].get<double>(), 0.0) << s.name << " is fully transparent";
    }
}

TEST_F(ArtAssets, BallImagesFixTheBallDiameter) {
    auto png = ReadPngHeader(ReadAll(dir / "Balls/Rand.png"));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 64u);  // D = 0.64 world units at 100 px per unit
}

TEST_F(ArtAssets, TheTenBallColoursAreClearlyApart) {
    std::vector<std::array<double, 3>> means;
    for (const char* c : rs::art::kColorNames) {
        const auto& m = entries["Balls/" + std::string(c)]["mean"];
        means.push_back({m[0].get<double>(), m[1].get<double>(), m[2].get<double>()});
    }
    for (size_t i = 0; i < means.size(); ++i)
        for (size_t j = i + 1; j < means.size(); ++j) {
            // Straight-line distance between mean colours: 0.07 apart in each channel gives about
            // 0.121 and passes, 0.06 gives about 0.104 and fails.
            double d = std::hypot(means[i][0] - means[j][0], means[i][1] - means[j][1], means[i][2] - means[j][2]);
            EXPECT_GT(d, 0.12) << rs::art::kColorNames[i] << " and " << rs::art::kColorNames[j] << " look alike";
        }
}

TEST_F(ArtAssets, EveryZoneHasItsOwnBackground) {
    std::vector<std::array<double, 3>> means;
    for (int z = 1; z <= rs::art::kBackgroundCount; ++z) {
        const auto& m = entries[rs::art::BackgroundName(z)]["mean"];
        means.push_back({m[0].get<double>(), m[1].get<double>(), m[2].get<double>()});
    }
    for (size_t i = 0; i < means.size(); ++i)
        for (size_t j = i + 1; j < means.size(); ++j)
            EXPECT_GT(std::hypot(means[i][0] - means[j][0], means[i][1] - means[j][1], means[i][2] - means[j][2]), 0.05)
                << "zones " << i + 1 << " and " << j + 1;
}

TEST_F(ArtAssets, SoundsArePcmMonoAudibleAndUnclipped) {
    for (const AssetSpec& s : AllAssets()) {
        if (s.kind == AssetKind::Image) continue;
        auto w = ReadWav(ReadAll(dir / rs::art::FilePath(s)));
        ASSERT_TRUE(w) << s.name << " is not a WAV file";
        EXPECT_EQ(w->format, 1) << s.name;
        EXPECT_EQ(w->channels, 1) << s.name;
        EXPECT_EQ(w->bits, 16) << s.name;
        EXPECT_EQ(w->rate, rs::art::kSampleRate) << s.name;
        // Right for one channel, where each sample is one moment; two channels would double the
        // result.
        double secs = double(w->samples.size()) / w->rate;
        if (s.kind == AssetKind::Music) {
            EXPECT_GE(secs, 20.0) << s.name;
            EXPECT_LE(secs, 40.0) << s.name;
        } else {
            EXPECT_GT(secs, 0.05) << s.name;
            EXPECT_LT(secs, 4.0) << s.name;
        }
        int peak = 0;
        for (int16_t v : w->samples) peak = std::max(peak, std::abs(int(v)));
        // 32767 / 8 is 4095 in whole numbers, so the loudest sample must reach at least 4096, an
        // eighth of full scale.
        EXPECT_GT(peak, 32767 / 8) << s.name << " is nearly silent";
        EXPECT_LT(peak, 32700) << s.name << " clips";
    }
}

TEST_F(ArtAssets, OneShotsStartAndEndQuietly) {
    for (const auto& n : rs::art::SoundNames()) {
        auto w = ReadWav(ReadAll(dir / ("Sounds/" + n + ".wav")));
        ASSERT_TRUE(w) << n;
        // 300 is under one percent of full scale, so the wave has to start and end near zero.
        EXPECT_LT(std::abs(int(w->samples.front())), 300) << n << " starts with a click";
        EXPECT_LT(std::abs(int(w->samples.back())), 300) << n << " ends with a click";
    }
}

TEST_F(ArtAssets, MusicLoopsJoinWithoutAJump) {
    for (const auto& n : rs::art::MusicNames()) {
        auto w = ReadWav(ReadAll(dir / ("Music/" + n + ".wav")));
        ASSERT_TRUE(w) << n;
        const auto& s = w->samples;
        // The step from the last sample back to the first is no larger than the steps inside.
        int inside = 0;
        for (size_t i = 1; i < s.size(); ++i) inside = std::max(inside, std::abs(int(s[i]) - int(s[i - 1])));
        int seam = std::abs(int(s.front()) - int(s.back()));
        EXPECT_LE(seam, inside) << n;
        // And the level near the end matches the level at the start (no fade at the loop point).
        auto rms = [&](size_t from, size_t count) {
            double sum = 0;
            for (size_t i = from; i < from + count; ++i) sum += double(s[i]) * s[i];
            return std::sqrt(sum / count);
        };
        // Half a second at either end. The check runs both ways, so neither end may fall to 0.3 of
        // the other: levels of 100 and 400 fail, since 100 is below 120.
        size_t win = size_t(w->rate) / 2;
        EXPECT_GT(rms(s.size() - win, win), 0.3 * rms(0, win)) << n;
        EXPECT_GT(rms(0, win), 0.3 * rms(s.size() - win, win)) << n;
    }
}

TEST_F(ArtAssets, TotalSizeStaysReasonable) {
    uintmax_t total = 0;
    // file_size throws for a missing file, so that fails the test too; the limit is 40 MiB,
    // 41943040 bytes.
    for (const AssetSpec& s : AllAssets()) total += fs::file_size(dir / rs::art::FilePath(s));
    EXPECT_LT(total, uintmax_t(40) << 20);
}

// The generator draws the same bytes every time: run it again for a few names and compare.
TEST_F(ArtAssets, GeneratorIsDeterministic) {
    const char* bin = std::getenv("REEFSPIN_BIN");
    if (!bin) GTEST_SKIP() << "REEFSPIN_BIN is not set";
    fs::path gen = fs::path(bin).parent_path() / "reefspin_artgen";
    if (!fs::exists(gen)) GTEST_SKIP() << "no generator next to " << bin;
    fs::path out = rs::test::MakeScratchFolder("reefspin_art_");
    const std::vector<std::string> names{"Balls/Red", "Balls/Changing_Pink_3", "Effects/Compliment_2", "Sounds/Win",
                                         "Sounds/BallHit4"};
    std::string cmd;
    // The quotes keep a folder path with spaces as one argument; the names need none, being
    // letters, digits, slashes and underscores.
    for (const std::string& part : {gen.string(), out.string()}) cmd.append("'").append(part).append("' ");
    for (const auto& n : names) cmd.append("--only ").append(n).append(" ");
    cmd.append("> /dev/null");
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    for (const auto& asset : AllAssets()) {
        if (std::find(names.begin(), names.end(), asset.name) == names.end()) continue;
        std::string p = rs::art::FilePath(asset);
        // The fresh files are compared with those in REEFSPIN_ASSETS, so assets that the present
        // generator would draw differently fail here as well.
        EXPECT_EQ(ReadAll(out / p), ReadAll(dir / p)) << asset.name << " differs between runs";
    }
    fs::remove_all(out);
}

}  // namespace
