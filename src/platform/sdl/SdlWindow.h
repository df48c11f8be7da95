#pragma once
// The game's window on SDL2: a resizable, high-DPI aware portrait window with its renderer,
// the device's events fed into rs::Input and the interface layer, F11 for full screen.
#include <functional>
#include <memory>
#include <string>

#include "platform/math/Vec.h"
#include "platform/sdl/SdlGamepads.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace rs::sdl {

class SdlRenderBackend;

struct WindowOptions {
    std::string title = "Reefspin";
    int width = 540;
    int height = 960;
    bool vsync = true;
    // Use SDL's software renderer even when a GPU one exists.
    bool software = false;
};

class SdlWindow {
public:
    SdlWindow();
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // True when neither X11, Wayland nor an explicit SDL video driver is there to show a window.
    static bool NoDisplay();
    // Makes SDL draw into memory instead of a screen (no display, tests).
    static void UseOffscreenDriver();

    // Opens the window; false (with an error logged) when SDL cannot.
    bool Open(const WindowOptions& options);
    void Close();
    bool IsOpen() const { return mWindow != nullptr; }
    const std::string& DriverName() const { return mDriver; }
    // The renderer presents in step with the display (so the loop need not sleep).
    bool VsyncActive() const { return mVsync; }

    // Reads pending events into Input; false once the window was asked to close.
    bool PumpEvents();
    // Keeps the window after a close request (the program asked a question first).
    void CancelClose() { mQuit = false; }
    SdlRenderBackend& Backend() { return *mBackend; }
    SDL_Renderer* Renderer() const { return mRenderer; }
    SDL_Window* Window() const { return mWindow; }
    // Sees every event before the game does (a tool layer over the game, e.g. the editor's gui).
    std::function<void(const SDL_Event&)> eventHook;
    // Shows the frame just drawn; false when it did not change and nothing was shown.
    bool Present();
    void ToggleFullscreen();
    // Render target size in pixels (larger than the window's size on high-DPI screens).
    Vec2 PixelSize() const;

private:
    Vec2 ToScreen(float x, float y) const;  // window point -> pixel, origin bottom-left
    int FingerSlot(long long fingerId, bool create);

    SDL_Window* mWindow = nullptr;
    SDL_Renderer* mRenderer = nullptr;
    std::unique_ptr<SdlRenderBackend> mBackend;
    SdlGamepads mGamepads;
    std::string mDriver;
    bool mVsync = false;
    bool mQuit = false;
    bool mVideoInit = false;
    long long mFingers[10];
};

}  // namespace rs::sdl
