#pragma once
// A fresh world with a small asset folder of its own: "Balls/Rand" of a chosen pixel width fixes
// the ball diameter, plain pictures stand for every ball look, and level records are given per
// test. The play field's edges are far away unless a test sets the wall distance.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "board/Ball.h"
#include "board/BallEnums.h"
#include "board/BoardServices.h"
#include "board/GameMap.h"
#include "platform/render/SpriteRenderer.h"
#include "data/StaticDataMgr.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/pool/Templates.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "world/FreshWorld.h"
#include "support/ScratchDir.h"

namespace rs::test {

inline std::uint32_t Crc32(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0xffffffffu) {
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc;
}

// A valid grey RGBA PNG of the given size (stored, uncompressed deflate blocks).
inline void WritePng(const std::filesystem::path& file, int w, int h) {
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);
        for (int x = 0; x < w * 4; ++x) raw.push_back(0x80);
    }
    std::vector<std::uint8_t> z{0x78, 0x01};
    std::size_t pos = 0;
    do {
        const std::size_t len = std::min<std::size_t>(65535, raw.size() - pos);
        const bool last = pos + len == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(len & 0xff);
        z.push_back(len >> 8);
        z.push_back(~len & 0xff);
        z.push_back((~len >> 8) & 0xff);
        z.insert(z.end(), raw.begin() + static_cast<long>(pos), raw.begin() + static_cast<long>(pos + len));
        pos += len;
    } while (pos < raw.size());
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    const std::uint32_t adler = (b << 16) | a;
    for (int s = 24; s >= 0; s -= 8) z.push_back((adler >> s) & 0xff);

    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    auto be32 = [](std::vector<std::uint8_t>& v, std::uint32_t x) {
        for (int s = 24; s >= 0; s -= 8) v.push_back((x >> s) & 0xff);
    };
    auto chunk = [&](const char* type, const std::vector<std::uint8_t>& body) {
        be32(png, static_cast<std::uint32_t>(body.size()));
        std::vector<std::uint8_t> tb(type, type + 4);
        tb.insert(tb.end(), body.begin(), body.end());
        png.insert(png.end(), tb.begin(), tb.end());
        be32(png, Crc32(tb.data(), tb.size()) ^ 0xffffffffu);
    };
    std::vector<std::uint8_t> ihdr;
    be32(ihdr, static_cast<std::uint32_t>(w));
    be32(ihdr, static_cast<std::uint32_t>(h));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk("IHDR", ihdr);
    chunk("IDAT", z);
    chunk("IEND", {});
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<long>(png.size()));
}

// One scratch folder for the whole test program, removed when it ends.
inline std::filesystem::path FixtureRoot() {
    static const rs::test::ScratchDir root("reefspin_board_");
    return root.Path();
}

// The asset folder of the tests: Balls/Rand is `ballPx` wide; every ball look has a picture.
inline std::filesystem::path MakeAssets(int ballPx) {
    const auto dir = FixtureRoot() / ("assets" + std::to_string(ballPx));
    if (std::filesystem::exists(dir / "Balls" / "Rand.png")) return dir;
    const auto balls = dir / "Balls";
    WritePng(balls / "Rand.png", ballPx, ballPx);
    for (const char* n : {"Stone", "Ice", "Bomb", "IcyBomb", "IcyBombOverlay", "Zombie", "Center"})
        WritePng(balls / (std::string(n) + ".png"), 4, 4);
    for (int c = 1; c <= 10; ++c) {
        const std::string name(ToString(static_cast<EColorType>(c)));
        WritePng(balls / (name + ".png"), 4, 4);
        for (int k = 0; k < 5; ++k) WritePng(balls / ("Split_" + name + "_" + std::to_string(k) + ".png"), 4, 4);
        for (int k = 0; k < 11; ++k) WritePng(balls / ("Changing_" + name + "_" + std::to_string(k) + ".png"), 4, 4);
    }
    return dir;
}

struct LevelRecord {
    std::uint16_t id;
    int ballColorCount;
};

// Binds the level table to the given records (ids and colour counts).
inline void SetLevelRecords(const std::vector<LevelRecord>& records) {
    static std::unique_ptr<StaticDataGame> holder;
    holder = std::make_unique<StaticDataGame>();
    for (const LevelRecord& r : records) {
        auto rec = std::make_unique<LevelData>();
        rec->mID = r.id;
        rec->mBallColorCount = r.ballColorCount;
        holder->mLevelDataMap->Add(std::move(rec));
    }
    StaticDataMgr::Instance().LoadData(*holder);
}

// A fresh world, diameter D = ballPx / 100, far walls, and a board object.
class BoardTest : public ::testing::Test {
protected:
    void SetUpBoard(int ballPx = 100) {
        FreshWorld();
        StaticDataMgr::ResetForTests();
        Paths::SetAssetDir(MakeAssets(ballPx));
        Paths::SetDataDir(FixtureRoot() / "data");
        BoardServices::screenEdges = [](Vec3 p) {
            return ScreenEdgePoints{{p.x, 1e4f, p.z}, {-1e4f, p.y, p.z}, {1e4f, p.y, p.z}};
        };
        boardObj = &World::Create("GameMap");
        map = &boardObj->Add<GameMap>();
    }
    void SetUp() override { SetUpBoard(); }
    void TearDown() override { FreshWorld(); }

    // An empty board at the origin with the centre at scale 1 (the worked examples' frame).
    void EmptyBoardAtScale1() {
        map->InitEmptyMap("1", {0, 0, 0}, false);
        map->GetCenter()->SetLocalScale(1.0f);
    }
    void WriteMap(const std::string& name, const std::string& text) {
        const auto file = Paths::AssetDir() / "RingMaps" / (name + ".txt");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    SceneObject* boardObj = nullptr;
    GameMap* map = nullptr;
};

}  // namespace rs::test
