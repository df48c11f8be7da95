// When the still editor draws: the frames it runs after input and after a change, the looks it
// takes while it sleeps, and the frame recorder that tells an unchanged picture from a new one.
#include <gtest/gtest.h>

#include "authoring/editor/EditorRedraw.h"
#include "authoring/editor/FrameRecorder.h"
#include "board/BoardTestSupport.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/World.h"

namespace rs::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Runs frames of `redraw` from `t` until it asks for a sleep; the frames it ran.
int FramesUntilSleep(EditorRedraw& redraw, double& t, bool ticking = false) {
    int frames = 0;
    while (redraw.SleepBefore(t, ticking) == 0 && frames < 1000) {
        redraw.FrameDone(t, false);
        t += kFrame;
        ++frames;
    }
    return frames;
}

TEST(EditorRedrawTest, InputAndChangesRunFramesThenTheEditorSleeps) {
    EditorRedraw redraw;
    double t = 10.0;
    // The window's first frames settle before the first sleep.
    EXPECT_EQ(FramesUntilSleep(redraw, t), EditorRedraw::kSettleFrames);
    redraw.Input();
    EXPECT_EQ(FramesUntilSleep(redraw, t), EditorRedraw::kSettleFrames);
    // A changed picture keeps the frames coming; each change starts the count again.
    redraw.Input();
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(redraw.SleepBefore(t, false), 0);
        redraw.FrameDone(t, true);
        t += kFrame;
    }
    EXPECT_EQ(FramesUntilSleep(redraw, t), EditorRedraw::kSettleFrames);
}

TEST(EditorRedrawTest, ASleepingEditorLooksInNowAndThenAndMoreOftenWhileSomethingTicks) {
    EditorRedraw redraw;
    double t = 0;
    FramesUntilSleep(redraw, t);
    const double last = t - kFrame;
    struct Case {
        bool ticking;
        double after;  // seconds since the last frame
        double sleep;
    };
    const Case cases[] = {
        {false, 0.0, EditorRedraw::kQuietLook},  {false, 0.2, EditorRedraw::kQuietLook - 0.2},
        {false, 0.7, 0.0},                       {true, 0.0, EditorRedraw::kTickingLook},
        {true, 0.05, EditorRedraw::kTickingLook - 0.05}, {true, 0.3, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        EXPECT_NEAR(redraw.SleepBefore(last + c.after, c.ticking), c.sleep, 1e-9);
    }
    // A look that finds nothing new sends it back to sleep at once.
    redraw.FrameDone(last + 0.5, false);
    EXPECT_NEAR(redraw.SleepBefore(last + 0.5, false), EditorRedraw::kQuietLook, 1e-9);
}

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
