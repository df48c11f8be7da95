#include "platform/sdl/SdlWindow.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/input/Input.h"
#include "platform/sdl/SdlRenderBackend.h"
#include "platform/ui/UiSystem.h"

namespace rs::sdl {
namespace {
constexpr long long kNoFinger = -1;
// True when the current OpenGL context is a software rasteriser.
bool IsEmulatedGpu() {
    using GetString = const unsigned char* (*)(unsigned int);
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!SDL_GL_GetCurrentContext() || !get) return false;
    const unsigned char* name = get(0x1F01);  // GL_RENDERER
    if (!name) return false;
    const std::string r(reinterpret_cast<const char*>(name));
    return r.find("llvmpipe") != std::string::npos || r.find("softpipe") != std::string::npos ||
           r.find("swrast") != std::string::npos || r.find("Software Rasterizer") != std::string::npos;
}

// Without a GPU render node any OpenGL context is a software rasteriser; knowing it before
// creating one saves its memory, its threads and the time to open and close it.
bool HasGpuRenderNode() {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
        if (e.path().filename().string().rfind("renderD", 0) == 0) return true;
    return false;
}

// REEFSPIN_RENDERER=software or =accelerated overrides the choice.
bool WantAccelerated() {
    const char* v = std::getenv("REEFSPIN_RENDERER");
    if (v && std::string(v) == "software") return false;
    if (v && std::string(v) == "accelerated") return true;
    return HasGpuRenderNode();
}

bool Set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}
}  // namespace

SdlWindow::SdlWindow() {
    for (long long& f : mFingers) f = kNoFinger;
}

SdlWindow::~SdlWindow() { Close(); }

bool SdlWindow::NoDisplay() { return !Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("SDL_VIDEODRIVER"); }

void SdlWindow::UseOffscreenDriver() { SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen"); }

bool SdlWindow::Open(const WindowOptions& o) {
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    // Touches are read as fingers; the mouse events SDL makes up for them would count twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("Window: cannot start SDL video: ") + SDL_GetError());
        return false;
    }
    mVideoInit = true;
    mDriver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const bool offscreen = mDriver == "offscreen" || mDriver == "dummy";
    IMG_Init(IMG_INIT_PNG);
    mWindow = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (offscreen ? SDL_WINDOW_HIDDEN : 0));
    if (!mWindow) {
        Log::Error(std::string("Window: cannot open a window: ") + SDL_GetError());
        Close();
        return false;
    }
    SDL_SetWindowMinimumSize(mWindow, 180, 320);
    // Software drawing goes straight to the window's pixels, not through a GL texture
    // (which, without a GPU, costs more than the drawing itself).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!offscreen && !o.software && WantAccelerated()) {
        const Uint32 flags = SDL_RENDERER_ACCELERATED | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        mRenderer = SDL_CreateRenderer(mWindow, -1, flags);
        if (mRenderer && IsEmulatedGpu()) {
            // A GPU emulated on the processor (llvmpipe under Xvfb or in a VM) is slower than
            // SDL's own software renderer.
            Log::Info("Window: the OpenGL driver runs on the processor; drawing in software instead");
            SDL_DestroyRenderer(mRenderer);
            mRenderer = nullptr;
        }
    }
    if (!mRenderer) mRenderer = SDL_CreateRenderer(mWindow, -1, SDL_RENDERER_SOFTWARE);
    if (!mRenderer) {
        Log::Error(std::string("Window: cannot make a renderer: ") + SDL_GetError());
        Close();
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(mRenderer, &info);
    // The software renderer claims vsync but does not wait; the loop paces itself then.
    mVsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
    Log::Info(std::string("Window: ") + mDriver + " video, " + (info.name ? info.name : "?") + " renderer" +
              (mVsync ? ", vsync" : ""));
    mBackend = std::make_unique<SdlRenderBackend>(mRenderer);
    // Most frames of a level change a small part of the picture; only that part is drawn.
    mBackend->SetDamageTracking(true);
    SDL_StartTextInput();
    mGamepads.Open();
    return true;
}

void SdlWindow::Close() {
    mGamepads.Close();
    mBackend.reset();
    if (mRenderer) SDL_DestroyRenderer(mRenderer);
    mRenderer = nullptr;
    if (mWindow) SDL_DestroyWindow(mWindow);
    mWindow = nullptr;
    if (mVideoInit) {
        IMG_Quit();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        mVideoInit = false;
    }
}

Vec2 SdlWindow::PixelSize() const {
    int w = 0, h = 0;
    if (mRenderer) SDL_GetRendererOutputSize(mRenderer, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 SdlWindow::ToScreen(float x, float y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(mWindow, &ww, &wh);
    const Vec2 px = PixelSize();
    const float sx = px.x / static_cast<float>(ww > 0 ? ww : 1), sy = px.y / static_cast<float>(wh > 0 ? wh : 1);
    return {x * sx, px.y - y * sy};
}

int SdlWindow::FingerSlot(long long id, bool create) {
    for (int i = 0; i < 10; ++i)
        if (mFingers[i] == id) return i;
    if (!create) return -1;
    // The first finger down takes slot 0, the one the mouse uses, so it can press buttons.
    for (int i = 0; i < 10; ++i)
        if (mFingers[i] == kNoFinger) {
            mFingers[i] = id;
            return i;
        }
    return -1;
}

bool SdlWindow::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (eventHook) eventHook(e);
        if (mGamepads.Handle(e)) continue;
        switch (e.type) {
            case SDL_QUIT: mQuit = true; break;
            case SDL_APP_DIDENTERBACKGROUND: Application::WentToBackground(); break;
            case SDL_APP_DIDENTERFOREGROUND: Application::CameBack(); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) mQuit = true;
                // A minimised window is the desktop's background; restoring it brings the game back.
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) Application::WentToBackground();
                if (e.window.event == SDL_WINDOWEVENT_RESTORED) Application::CameBack();
                // The window's pixels may be gone: draw the next frame whole.
                if (mBackend && e.window.event != SDL_WINDOWEVENT_MOVED && e.window.event != SDL_WINDOWEVENT_ENTER &&
                    e.window.event != SDL_WINDOWEVENT_LEAVE)
                    mBackend->Invalidate();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    Input::PointerDown(0, ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                if (e.button.button == SDL_BUTTON_RIGHT) Input::MouseButtonDown(1);
                if (e.button.button == SDL_BUTTON_MIDDLE) Input::MouseButtonDown(2);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    Input::PointerUp(0, ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                if (e.button.button == SDL_BUTTON_RIGHT) Input::MouseButtonUp(1);
                if (e.button.button == SDL_BUTTON_MIDDLE) Input::MouseButtonUp(2);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    Input::PointerMove(0, ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const int slot = FingerSlot(static_cast<long long>(e.tfinger.fingerId), e.type == SDL_FINGERDOWN);
                if (slot < 0) break;
                // Finger positions are 0..1 across the window.
                const Vec2 px = PixelSize();
                const Vec2 pos{e.tfinger.x * px.x, px.y - e.tfinger.y * px.y};
                if (e.type == SDL_FINGERDOWN) Input::PointerDown(slot, pos);
                else if (e.type == SDL_FINGERMOTION) Input::PointerMove(slot, pos);
                else {
                    Input::PointerUp(slot, pos);
                    mFingers[slot] = kNoFinger;
                }
                break;
            }
            case SDL_MOUSEWHEEL:
                if (e.wheel.which != SDL_TOUCH_MOUSEID)
                    Input::MouseWheel(static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y));
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_F11) ToggleFullscreen();
                Input::KeyDown(SDL_GetKeyName(e.key.keysym.sym));
                break;
            case SDL_KEYUP: Input::KeyUp(SDL_GetKeyName(e.key.keysym.sym)); break;
            case SDL_TEXTINPUT: UiSystem::TextInput(e.text.text); break;
            default: break;
        }
    }
    return !mQuit;
}

bool SdlWindow::Present() {
    if (!mRenderer || !mBackend) return false;
    switch (mBackend->LastFrameKind()) {
        case SdlRenderBackend::FrameKind::Unchanged: return false;
        case SdlRenderBackend::FrameKind::Partial: {
            // The software renderer draws straight into the window's surface; send only what
            // changed to the display.
            SDL_RenderFlush(mRenderer);
            const auto& rects = mBackend->DirtyRects();
            if (SDL_UpdateWindowSurfaceRects(mWindow, rects.data(), static_cast<int>(rects.size())) != 0) SDL_RenderPresent(mRenderer);
            return true;
        }
        case SdlRenderBackend::FrameKind::Full: SDL_RenderPresent(mRenderer); return true;
    }
    return false;
}

void SdlWindow::ToggleFullscreen() {
    if (!mWindow) return;
    const bool full = (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(mWindow, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace rs::sdl
