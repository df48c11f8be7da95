#pragma once
// Draw commands on SDL2's renderer: sprites from PNG files (cached as textures), coloured and
// textured triangles, and texts in DejaVu Sans with WenQuanYi Micro Hei for Chinese glyphs.
#include <memory>
#include <string>

#include "platform/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace rs::sdl {

class SdlRenderBackend : public RenderBackend {
public:
    // Draws with a renderer owned by someone else (the window).
    explicit SdlRenderBackend(SDL_Renderer* renderer);
    ~SdlRenderBackend() override;
    SdlRenderBackend(const SdlRenderBackend&) = delete;
    SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

    // A back end drawing into its own memory surface with SDL's software renderer (benchmarks,
    // tools). nullptr when SDL cannot make one.
    static std::unique_ptr<SdlRenderBackend> CreateSoftware(int width, int height);

    Vec2 OutputSize() const override;
    void Begin(Color clear) override;
    void Draw(const DrawCommand& cmd) override;
    void End() override;

    // Writes what has been drawn so far to a PNG file.
    bool SaveScreenshot(const std::string& file);

    struct Impl;

private:
    std::unique_ptr<Impl> mImpl;
};

}  // namespace rs::sdl
