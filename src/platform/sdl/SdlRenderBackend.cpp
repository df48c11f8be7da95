/*
 * Runs each frame between Begin and End, on a renderer passed in or on a software one made
 * together with its surface. With damage tracking off, commands are drawn as they arrive; with it
 * on, Begin only resets what is collected, Take and Draw pass commands to Collect, and End has
 * FinishTracked deal with them. The frame number raised in Begin is the clock by which idle
 * copies, asks and canvases are aged, and End does the periodic trimming once the frame's commands
 * are dealt with.
 */
#include "platform/sdl/SdlRenderBackend.h"

#include <SDL_image.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/Log.h"
#include "platform/sdl/SdlRenderImpl.h"

namespace rs::sdl {

SdlRenderBackend::Impl::~Impl() {
    pictures.Clear();  // before the renderer their textures belong to
    ClearCopies();
    if (resampleTile) SDL_DestroyTexture(resampleTile);
    for (auto& [k, t] : texts)
        if (t.tex) SDL_DestroyTexture(t.tex);
    // Fonts have to be closed while the font library is still up, so this comes before TTF_Quit.
    for (auto& [k, f] : fonts)
        if (f) TTF_CloseFont(f);
    DropLayerCanvas();
    // A renderer passed to the constructor stays its caller's; one from CreateSoftware goes here,
    // before the surface it draws into.
    if (ownsRenderer && renderer) SDL_DestroyRenderer(renderer);
    if (ownSurface) SDL_FreeSurface(ownSurface);
    if (ttfOk) TTF_Quit();
}

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer) : mImpl(std::make_unique<Impl>()) {
    mImpl->renderer = renderer;
    SDL_RendererInfo info{};
    // Set before any picture is loaded, because loading looks at it to decide whether pixels are
    // kept beside the texture.
    if (SDL_GetRendererInfo(renderer, &info) == 0) mImpl->software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
#ifdef __GLIBC__
    // Picture copies come and go by the megabyte: each of 64 KB or more gets pages of its own,
    // handed back to the system when the copy goes, so that a burst of effects leaves nothing
    // behind (the C library's own threshold would creep up and keep them in its heap).
    if (mImpl->software) mallopt(M_MMAP_THRESHOLD, 64 * 1024);
#endif
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    // Each back end holds the font library open, so that one let go leaves another's fonts.
    if (TTF_Init() == 0) mImpl->ttfOk = true;
    else Log::Error(std::string("Render: text output is off: ") + TTF_GetError());
}

SdlRenderBackend::~SdlRenderBackend() = default;

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::CreateSoftware(int width, int height) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    auto b = std::make_unique<SdlRenderBackend>(r);
    // From here the back end owns both, and its destructor frees them; until then each failure
    // path has to release the surface itself.
    b->mImpl->ownSurface = s;
    b->mImpl->ownsRenderer = true;
    return b;
}

Vec2 SdlRenderBackend::OutputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(mImpl->renderer, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlRenderBackend::Begin(Color clear) {
    ++mImpl->frame;
    const Vec2 out = OutputSize();
    // The copy budget follows the output size, so a resized window takes effect at its next frame.
    if (const std::size_t budget = PictureCopyBudgetFor(static_cast<int>(out.x), static_cast<int>(out.y)); budget != mImpl->copies.Budget())
        mImpl->copies.SetBudget(budget);
    mImpl->copies.BeginFrame();
    mImpl->pictures.BeginFrame();
    if (mImpl->frame % 16 == 0) mImpl->ForgetOldAsks();
    mImpl->FindFrameSurface();
    const SDL_Color c = ToSdl(clear);
    // When tracking, nothing is cleared yet: the colour and the full target area are noted for
    // later, and the last frame's collected commands are dropped.
    if (mImpl->track) {
        mImpl->clearColor = c;
        mImpl->target = {0, 0, static_cast<int>(out.x), static_cast<int>(out.y)};
        mImpl->cur.clear();
        mImpl->collectClips.clear();
        return;
    }
    // Clips go before Target is asked, since the fill below covers just t.clip.
    mImpl->SetClip(nullptr);
    mImpl->clips.clear();
    if (BlitTarget t; mImpl->Target(t)) {
        Fill(t, t.clip, c);
        return;
    }
    SDL_SetRenderDrawColor(mImpl->renderer, c.r, c.g, c.b, 255);
    SDL_RenderClear(mImpl->renderer);
}

void SdlRenderBackend::Take(DrawCommand&& cmd) {
    // Collecting takes the command over by move; drawn directly, it is only read.
    if (mImpl->track) mImpl->Collect(std::move(cmd));
    else Draw(cmd);
}

void SdlRenderBackend::Draw(const DrawCommand& cmd) {
    if (mImpl->track) {
        // The caller keeps its command here, so a copy is collected.
        mImpl->Collect(DrawCommand(cmd));
        return;
    }
    switch (cmd.kind) {
        case DrawKind::Sprite: mImpl->DrawSprite(cmd); break;
        case DrawKind::Geometry: mImpl->DrawGeometry(cmd); break;
        case DrawKind::Text: mImpl->DrawText(cmd); break;
        case DrawKind::ClipPush: mImpl->PushClip(cmd.rect); break;
        case DrawKind::ClipPop: mImpl->PopClip(); break;
    }
}

void SdlRenderBackend::End() {
    // This comes before the trimming below, so that texts and canvases the frame still draws with
    // are not let go first.
    if (mImpl->track) mImpl->FinishTracked();
    mImpl->SetClip(nullptr);
    mImpl->clips.clear();
    if (mImpl->frame % 30 == 0) mImpl->TrimTexts();
    if (mImpl->layerSurface && mImpl->frame - mImpl->layerUsed > Impl::kLayerCanvasFrames) mImpl->DropLayerCanvas();
    if (mImpl->frame % 60 == 0) {
        mImpl->GiveBackFreedCopies();
        mImpl->DropIdleResampleTile();
        mImpl->DropIdleUnkept();
    }
    // SDL queues drawing commands; a surface of our own is never presented, so the queue is
    // flushed for its pixels to be complete when read.
    if (mImpl->ownSurface) SDL_RenderFlush(mImpl->renderer);
}

void SdlRenderBackend::SetDamageTracking(bool on) {
    mImpl->track = on;
    // What was drawn before the switch can't be compared with, so the next frame is asked for
    // whole and the earlier one forgotten.
    mImpl->fullNext = true;
    mImpl->prev.clear();
}

void SdlRenderBackend::Invalidate() { mImpl->fullNext = true; }

SdlRenderBackend::FrameKind SdlRenderBackend::LastFrameKind() const {
    // Without tracking each frame is drawn whole, whatever lastKind still holds from before.
    return mImpl->track ? mImpl->lastKind : FrameKind::Full;
}

const std::vector<SDL_Rect>& SdlRenderBackend::DirtyRects() const { return mImpl->dirty; }

std::size_t SdlRenderBackend::PictureCopyBytes() const { return mImpl->copies.Bytes(); }
std::size_t SdlRenderBackend::PictureCopyBudget() const { return mImpl->copies.Budget(); }
std::size_t SdlRenderBackend::LoadedPictureBytes() const { return mImpl->pictures.Bytes(); }
std::size_t SdlRenderBackend::LoadedPictureCount() const { return mImpl->pictures.Count(); }
std::size_t SdlRenderBackend::LoadedPictureBudget() const { return mImpl->pictures.Budget(); }
std::uint64_t SdlRenderBackend::PictureLoads() const { return mImpl->loads; }

bool SdlRenderBackend::SaveScreenshot(const std::string& file) {
    const Vec2 size = OutputSize();
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    // Reads back what the renderer's current target holds, converted to four bytes a pixel with
    // alpha last.
    bool ok = SDL_RenderReadPixels(mImpl->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0;
    // The picture is opaque, as the window is.
    if (ok) {
        auto* px = static_cast<Uint8*>(s->pixels);
        // With a pitch of 400, the alpha of pixel x = 2, y = 1 is byte 400 + 8 + 3 = 411.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px[y * s->pitch + x * 4 + 3] = 255;
        ok = IMG_SavePNG(s, file.c_str()) == 0;
    }
    if (!ok) Log::Error("Screenshot: cannot write " + file + ": " + SDL_GetError());
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace rs::sdl
