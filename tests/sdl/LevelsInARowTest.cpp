// Levels played one after another in one world, drawn by the software renderer as in the window,
// give back what they took: after each result screen has shown for a while the live scene objects
// (pooled ones included) and the bytes of kept picture copies come back to the same figures.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <vector>
#include <string>

#include "board/MapFiles.h"
#include "platform/Paths.h"
#include "platform/Random.h"
#include "platform/loop/FrameLoop.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"
#include "platform/sdl/SdlRenderBackend.h"
#include "play/GS_Game.h"
#include "play/GameLogic.h"
#include "play/GameScene.h"
#include "play/GlobalObjs.h"
#include "play/sim/Bots.h"
#include "play/sim/PlayStatus.h"
#include "progress/GlobalData.h"
#include "world/FreshWorld.h"
#include "support/ScratchDir.h"

namespace rs::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// What a level holds in the middle of its play and once its result screen has shown a while.
struct Figures {
    std::size_t objectsInPlay = 0, copyBytesInPlay = 0, objectsAfter = 0, copyBytesAfter = 0;
    bool operator==(const Figures&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Figures& f) {
    return o << "in play " << f.objectsInPlay << " objects, " << f.copyBytesInPlay << " copy bytes; after "
             << f.objectsAfter << " objects, " << f.copyBytesAfter << " copy bytes";
}

class LevelsInARow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("REEFSPIN_ASSETS")) GTEST_SKIP() << "no asset folder";
        data = rs::test::MakeScratchFolder("reefspin-levels-");
        FreshWorld();
        Paths::SetDataDir(data);
        backend = sdl::SdlRenderBackend::CreateSoftware(270, 480);
        ASSERT_TRUE(backend);
        backend->SetDamageTracking(true);
        ASSERT_TRUE(GlobalObjs::CreateAndStart());
        RegisterGameScene();
    }
    void TearDown() override {
        backend.reset();
        FreshWorld();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }

    void Frame() {
        FrameLoop::RunFrames(1, kFrame);
        Renderer::RenderFrame(*backend);
    }

    // Opens the level as the result screen's Next does, lets the greedy bot win it, and keeps the
    // result screen up past the picture copies' idle time; nothing when the level was not won.
    std::optional<Figures> Play(int level) {
        Random::Seed(7);
        GameLogic::LoadLevelData(static_cast<std::uint16_t>(level));
        if (!MapFiles::ReadForPlay(std::to_string(level))) return std::nullopt;
        GlobalData::sCurLevel = static_cast<std::uint16_t>(level);
        World::OpenSceneNow("Game");
        Figures fig;
        int shots = 0;
        for (long f = 0; f < 20000; ++f) {
            Frame();
            if (f == 300) fig.objectsInPlay = World::ObjectCount(), fig.copyBytesInPlay = backend->PictureCopyBytes();
            GS_Game* game = GS_Game::mInstance;
            GameLogic* logic = GameLogic::mInstance;
            if (!game || !logic) continue;
            if (logic->mGameResult != EGameResult::NotYet) {
                if (logic->CurStateName() != "Result") continue;
                for (int k = 0; k < 240; ++k) Frame();
                fig.objectsAfter = World::ObjectCount();
                fig.copyBytesAfter = backend->PictureCopyBytes();
                if (logic->mGameResult != EGameResult::Win) return std::nullopt;
                return fig;
            }
            if (!game->CanShoot() || shots >= 120) continue;
            if (const auto aim = BotAim("greedy", *game); aim && game->ShootToward(AimTarget(*aim))) ++shots;
        }
        return std::nullopt;
    }

    std::filesystem::path data;
    std::unique_ptr<sdl::SdlRenderBackend> backend;
};

TEST_F(LevelsInARow, GiveBackWhatTheyTook) {
    // The first time through shows what is shown once (guides, first loads); after that a level
    // played again after another one lands on the same figures each time.
    std::vector<Figures> one, two;
    for (int round = 0; round < 3; ++round) {
        const auto a = Play(1), b = Play(2);
        ASSERT_TRUE(a && b) << "round " << round << ": the bot did not win";
        one.push_back(*a);
        two.push_back(*b);
        EXPECT_GT(a->copyBytesInPlay, 0u) << "the level was drawn from copies";
        EXPECT_LE(a->copyBytesInPlay, backend->PictureCopyBudget());
    }
    EXPECT_EQ(one[2], one[1]);
    EXPECT_EQ(two[2], two[1]);
}

}  // namespace
}  // namespace rs::test
