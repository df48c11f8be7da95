#pragma once
// Draw commands on SDL2's renderer: sprites from PNG files (kept as textures within a budget), coloured and
// textured triangles, and texts in DejaVu Sans with WenQuanYi Micro Hei for Chinese glyphs.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Rect;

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
    void Take(DrawCommand&& cmd) override;
    void End() override;

    // Bytes held by the software renderer's ready-made picture copies, and their budget.
    std::size_t PictureCopyBytes() const;
    std::size_t PictureCopyBudget() const;
    // The pictures loaded from files: bytes and number held now, their budget, and how many
    // times a picture was read from its file.
    std::size_t LoadedPictureBytes() const;
    std::size_t LoadedPictureCount() const;
    std::size_t LoadedPictureBudget() const;
    std::uint64_t PictureLoads() const;

    // Writes what has been drawn so far to a PNG file.
    bool SaveScreenshot(const std::string& file);

    // With damage tracking a frame's commands are compared with the last frame's, and only the
    // pixels under what changed are drawn again (the target must keep its pixels between
    // frames, as a software window surface does; other targets redraw whole changed frames).
    void SetDamageTracking(bool on);
    // The next frame is drawn whole (the window was exposed or resized, a screenshot is due).
    void Invalidate();
    enum class FrameKind { Unchanged, Partial, Full };
    // How the last frame was drawn, and for a partial one the pixel rectangles it changed.
    FrameKind LastFrameKind() const;
    const std::vector<SDL_Rect>& DirtyRects() const;

    struct Impl;

private:
    std::unique_ptr<Impl> mImpl;
};

}  // namespace rs::sdl
