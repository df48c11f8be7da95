// The tool widgets on Dear ImGui tell a frame that draws what the one before drew from one that
// draws anything differently (the map editor draws only the latter).
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "platform/sdl/ImGuiLayer.h"

namespace rs::test {
namespace {

TEST(ImGuiLayerTest, TellsAnUnchangedFrameFromAChangedOne) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("widgets", 0, 0, 320, 240, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    {
        sdl::ImGuiLayer gui;
        ASSERT_TRUE(gui.Init(window, renderer, "地图"));
        auto frame = [&gui](const std::string& text, float barFill) {
            gui.NewFrame();
            gui.BeginPanel("地图 panel", {0, 0}, {200, 120});
            gui.Text(text, Color::White());
            gui.ProgressBar(barFill, "");
            gui.EndPanel();
            gui.EndFrame();
            return gui.DrawingChanged();
        };
        EXPECT_TRUE(frame("one", 0.5f)) << "the first frame is new";
        // A panel may take a frame or two to settle; then the same widgets draw the same.
        for (int i = 0; i < 3; ++i) frame("one", 0.5f);
        EXPECT_FALSE(frame("one", 0.5f));
        EXPECT_TRUE(frame("two", 0.5f));
        EXPECT_FALSE(frame("two", 0.5f));
        EXPECT_TRUE(frame("two", 0.75f));
        EXPECT_FALSE(frame("two", 0.75f));
        gui.Shutdown();
        EXPECT_FALSE(gui.DrawingChanged()) << "nothing is drawn once shut down";
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace rs::test
