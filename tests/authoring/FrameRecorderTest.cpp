// The editor's frame recorder, which tells an unchanged picture from a new one so that a still
// editor draws nothing.
#include <gtest/gtest.h>

#include "authoring/editor/FrameRecorder.h"
#include "board/BoardTestSupport.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/World.h"

namespace rs::test {
namespace {

class FrameRecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshWorld();
        Paths::SetAssetDir(MakeAssets(100));
        SceneObject& cam = World::Create("Main Camera");
        cam.SetTag("MainCamera");
        cam.SetPosition({0, 0, -10});
        cam.Add<Camera>().orthographicSize = 5;
        SceneObject& ball = World::Create("Ball");
        sprite = &ball.Add<SpriteRenderer>();
        ASSERT_TRUE(sprite->SetSprite("Balls/Red"));
        obj = &ball;
    }
    void TearDown() override { FreshWorld(); }
    NullRenderBackend target;
    FrameRecorder recorder{target};
    SpriteRenderer* sprite = nullptr;
    SceneObject* obj = nullptr;
};

TEST_F(FrameRecorderTest, TellsAnUnchangedFrameFromANewOneAndReplaysWhatItRecorded) {
    Renderer::RenderFrame(recorder);
    EXPECT_TRUE(recorder.Changed()) << "the first frame is always new";
    EXPECT_EQ(target.Frames(), 0) << "recording draws nothing";
    recorder.Replay();
    EXPECT_EQ(target.Frames(), 1);
    ASSERT_EQ(target.Commands().size(), 1u);
    EXPECT_NE(target.Commands()[0].image.find("Red"), std::string::npos);

    Renderer::RenderFrame(recorder);
    EXPECT_FALSE(recorder.Changed());
    // Whatever the picture shows differently makes a new frame: a move, a tint, a hidden ball.
    obj->SetPosition({0.5f, 0, 0});
    Renderer::RenderFrame(recorder);
    EXPECT_TRUE(recorder.Changed());
    Renderer::RenderFrame(recorder);
    EXPECT_FALSE(recorder.Changed());
    sprite->color.a = 0.5f;
    Renderer::RenderFrame(recorder);
    EXPECT_TRUE(recorder.Changed());
    obj->SetActive(false);
    Renderer::RenderFrame(recorder);
    EXPECT_TRUE(recorder.Changed());
    EXPECT_TRUE(recorder.Commands().empty());
    recorder.Replay();
    EXPECT_TRUE(target.Commands().empty());
    // A new background colour alone is a new frame too.
    Camera::Main()->backgroundColor = Color{0.2f, 0.1f, 0.3f, 1};
    Renderer::RenderFrame(recorder);
    EXPECT_TRUE(recorder.Changed());
}

}  // namespace
}  // namespace rs::test
