// Pictures loaded from files stay loaded while screens draw them and go when none has for a
// while, or when the least recently drawn must make room within their byte budget: a zone's
// background left behind does not stay in memory, and a screen drawn again soon finds its
// pictures without reading their files again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Paths.h"
#include "platform/render/DrawCommand.h"
#include "platform/sdl/SdlPngFile.h"
#include "platform/sdl/SdlRenderBackend.h"

namespace rs::test {
namespace {

constexpr int kW = 720, kH = 1280;  // a screen's background
constexpr std::size_t kBytes = static_cast<std::size_t>(kW) * kH * 4;
constexpr long kIdleFrames = 600;  // the frames an undrawn picture is kept

class LoadedPictures : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("reefspin-pictures-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "Bg");
        previousAssets = Paths::AssetDir();
        Paths::SetAssetDir(folder);
        backend = sdl::SdlRenderBackend::CreateSoftware(270, 480);
        ASSERT_TRUE(backend);
        // Enough backgrounds to overrun the budget, and a small picture.
        backgrounds = static_cast<int>(backend->LoadedPictureBudget() / kBytes) + 2;
        for (int i = 0; i < backgrounds; ++i) Write("Bg/" + std::to_string(i), kW, kH, 0x204080FFu + static_cast<std::uint32_t>(i) * 0x100u);
        Write("Ball", 64, 64, 0xFF0000FFu);
    }
    void TearDown() override {
        backend.reset();
        Paths::SetAssetDir(previousAssets);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    void Write(const std::string& name, int w, int h, std::uint32_t rgba) {
        std::string error;
        ASSERT_TRUE(sdl::SavePng((folder / (name + ".png")).string(), w, h,
                                 std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, rgba), error))
            << error;
    }

    // One frame drawing these pictures.
    void Frame(const std::vector<std::string>& images) {
        backend->Begin(Color{0, 0, 0, 1});
        for (const std::string& image : images) {
            DrawCommand d;
            d.kind = DrawKind::Sprite;
            d.image = image;
            d.center = {135, 240};
            d.size = {270, 480};
            d.color = Color{1, 1, 1, 1};
            backend->Draw(d);
        }
        backend->End();
    }
    void Frames(long n, const std::vector<std::string>& images) {
        for (long i = 0; i < n; ++i) Frame(images);
    }

    std::filesystem::path folder, previousAssets;
    std::unique_ptr<sdl::SdlRenderBackend> backend;
    int backgrounds = 0;
};

TEST_F(LoadedPictures, AScreenLeftBehindGivesItsPicturesBackAndOneDrawnOnKeepsThem) {
    Frames(30, {"Bg/0", "Ball"});  // the menu
    EXPECT_EQ(backend->PictureLoads(), 2u);
    EXPECT_EQ(backend->LoadedPictureBytes(), kBytes + 64 * 64 * 4);
    // A level opens: its own background, the same ball. The menu's background stays a while ...
    Frames(kIdleFrames / 2, {"Bg/1", "Ball"});
    EXPECT_EQ(backend->LoadedPictureCount(), 3u);
    // ... so a quick return finds it without reading the file again,
    Frames(10, {"Bg/0", "Ball"});
    EXPECT_EQ(backend->PictureLoads(), 3u);
    // and once no screen has drawn it for long enough it goes.
    Frames(kIdleFrames + 2, {"Bg/1", "Ball"});
    EXPECT_EQ(backend->LoadedPictureCount(), 2u);
    EXPECT_EQ(backend->LoadedPictureBytes(), kBytes + 64 * 64 * 4);
    EXPECT_EQ(backend->PictureLoads(), 3u) << "pictures drawn every frame were read once";
}

TEST_F(LoadedPictures, ZonesOneAfterAnotherStayWithinTheBudgetLeastRecentlyDrawnFirst) {
    for (int i = 0; i < backgrounds; ++i) {
        Frames(5, {"Bg/" + std::to_string(i), "Ball"});
        EXPECT_LE(backend->LoadedPictureBytes(), backend->LoadedPictureBudget()) << "zone " << i;
    }
    EXPECT_EQ(backend->PictureLoads(), static_cast<std::uint64_t>(backgrounds) + 1);
    // The ball, drawn in every frame, was never let go; the first zones' backgrounds were.
    Frames(1, {"Ball", "Bg/" + std::to_string(backgrounds - 1)});
    EXPECT_EQ(backend->PictureLoads(), static_cast<std::uint64_t>(backgrounds) + 1);
    Frames(1, {"Bg/0"});
    EXPECT_EQ(backend->PictureLoads(), static_cast<std::uint64_t>(backgrounds) + 2);
}

TEST_F(LoadedPictures, OneFrameDrawingMoreThanTheBudgetDrawsItAllAndGivesTheRestBackAfter) {
    std::vector<std::string> all;
    for (int i = 0; i < backgrounds; ++i) all.push_back("Bg/" + std::to_string(i));
    Frames(3, all);
    EXPECT_EQ(backend->LoadedPictureCount(), static_cast<std::size_t>(backgrounds)) << "every picture drawn is held";
    EXPECT_EQ(backend->PictureLoads(), static_cast<std::uint64_t>(backgrounds)) << "and read once";
    Frames(2, {"Ball"});
    EXPECT_LE(backend->LoadedPictureBytes(), backend->LoadedPictureBudget());
}

TEST_F(LoadedPictures, AMissingPictureIsLookedForOnce) {
    Frames(3, {"NoSuchPicture", "Ball"});
    EXPECT_EQ(backend->PictureLoads(), 1u);
    EXPECT_EQ(backend->LoadedPictureCount(), 1u);
}

}  // namespace
}  // namespace rs::test
