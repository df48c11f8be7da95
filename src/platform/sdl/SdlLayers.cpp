#include "platform/sdl/SdlRenderImpl.h"

// Geometry layers: coloured and textured triangles (fans, rings, turned icons, ribbons) are
// drawn by SDL into a canvas of their own and copied from there into the frame, so that the
// frame's pixels are written by one hand; a shape drawn again unchanged is copied from the
// picture kept of it.

namespace rs::sdl {
namespace {

// Layers larger than this are drawn straight into the frame.
constexpr int kMaxLayerSide = 2048;

}  // namespace

void SdlRenderBackend::Impl::DropLayerCanvas() {
    for (auto& [name, t] : layerTextures)
        if (t) SDL_DestroyTexture(t);
    layerTextures.clear();
    if (layerRenderer) SDL_DestroyRenderer(layerRenderer);
    if (layerSurface) SDL_FreeSurface(layerSurface);
    layerRenderer = nullptr;
    layerSurface = nullptr;
}

const PmPicture* SdlRenderBackend::Impl::Layer(const DrawCommand& c, int& x, int& y, std::string* keyOut) {
    if (!frameSurface || c.vertices.empty()) return nullptr;
    // What damage tracking reckons the triangles may touch.
    const SDL_Rect box = OuterRectOf(c.vertices);
    if (box.w <= 0 || box.h <= 0 || box.w > kMaxLayerSide || box.h > kMaxLayerSide) return nullptr;
    x = box.x;
    y = box.y;
    // The same triangles at the same place within their box look the same wherever the box is.
    std::vector<SDL_Vertex> verts;
    verts.reserve(c.vertices.size());
    Hasher h;
    h.S(c.image);
    for (const Vertex& v : c.vertices) {
        const SDL_Vertex sv{{v.pos.x - static_cast<float>(box.x), v.pos.y - static_cast<float>(box.y)}, ToSdl(v.color), {v.uv.x, v.uv.y}};
        h.Bytes(&sv, sizeof sv);
        verts.push_back(sv);
    }
    h.Bytes(c.indices.data(), c.indices.size() * sizeof(int));
    char key[64];
    SDL_snprintf(key, sizeof key, "@layer%dx%d:%016llx", box.w, box.h, static_cast<unsigned long long>(h.h));
    if (keyOut) *keyOut = key;
    if (const auto* hit = copies.Find(key)) return *hit;

    layerUsed = frame;
    if (!layerSurface || layerSurface->w < box.w || layerSurface->h < box.h) {
        const int w = std::max(box.w, layerSurface ? layerSurface->w : 0), hh = std::max(box.h, layerSurface ? layerSurface->h : 0);
        DropLayerCanvas();
        layerSurface = SDL_CreateRGBSurfaceWithFormat(0, w, hh, 32, SDL_PIXELFORMAT_ARGB8888);
        layerRenderer = layerSurface ? SDL_CreateSoftwareRenderer(layerSurface) : nullptr;
        if (!layerRenderer) {
            DropLayerCanvas();
            return nullptr;
        }
        SDL_SetRenderDrawBlendMode(layerRenderer, SDL_BLENDMODE_BLEND);
    }
    SDL_Texture* tex = nullptr;
    if (!c.image.empty()) {
        auto it = layerTextures.find(c.image);
        if (it == layerTextures.end()) {
            SDL_Surface* src = Pixels(c.image);
            SDL_Texture* t = src ? SDL_CreateTextureFromSurface(layerRenderer, src) : nullptr;
            if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            it = layerTextures.emplace(c.image, t).first;
        }
        if (!(tex = it->second)) return nullptr;
    }
    const SDL_Rect area{0, 0, box.w, box.h};
    SDL_FillRect(layerSurface, &area, 0);
    SDL_RenderSetClipRect(layerRenderer, &area);
    // SDL blends each triangle through a surface of its own; opaque ones are simply filled.
    const bool solid = !tex && std::all_of(verts.begin(), verts.end(), [](const SDL_Vertex& v) { return v.color.a == 255; });
    SDL_SetRenderDrawBlendMode(layerRenderer, solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(layerRenderer, tex, verts.data(), static_cast<int>(verts.size()), c.indices.empty() ? nullptr : c.indices.data(),
                       static_cast<int>(c.indices.size()));
    SDL_RenderFlush(layerRenderer);
    std::vector<Uint32> px(static_cast<std::size_t>(box.w) * static_cast<std::size_t>(box.h));
    for (int row = 0; row < box.h; ++row) {
        const auto* in = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(layerSurface->pixels) + row * layerSurface->pitch);
        Uint32* out = px.data() + static_cast<std::ptrdiff_t>(row) * box.w;
        for (int col = 0; col < box.w; ++col) {
            // Blending onto clear pixels leaves them premultiplied; rounding may leave a colour a
            // step above its alpha, which premultiplied pixels never are.
            const Uint32 p = in[col], a = p >> 24;
            auto ch = [a](Uint32 v) { return std::min(v & 0xff, a); };
            out[col] = (a << 24) | (ch(p >> 16) << 16) | (ch(p >> 8) << 8) | ch(p);
        }
    }
    if (WorthACopy(key) && WantCopy(box.w, box.h)) return KeepCopy({}, key, PmPicture::FromPixels(box.w, box.h, std::move(px)));
    unkeptLayer = PmPicture::FromPixels(box.w, box.h, std::move(px));
    return &unkeptLayer;
}

// The unturned triangles' layer turned whole, by the same steps as turned sprites: a slowly
// turning shape (the award wheel) is filled triangle by triangle once, then only turned.
bool SdlRenderBackend::Impl::DrawTurnedLayer(const DrawCommand& c) {
    TurnedLayerPlace place;
    if (!frameSurface || !TurnedLayerPlaceOf(c, place)) return false;
    DrawCommand still = c;
    still.angle = 0;
    int lx = 0, ly = 0;
    std::string key;
    const PmPicture* layer = Layer(still, lx, ly, &key);
    if (!layer) return false;
    int bw = 0, bh = 0;
    float step = 0;
    // The layer is in use this frame, so making its turned copy never lets it go; a layer made
    // for this draw only still gives a copy kept under its name (the same triangles, the same
    // picture).
    const SDL_Color white{255, 255, 255, 255};
    if (const PmPicture* kept = Turned(key, *layer, c.angle, false, bw, bh, step)) return BlitCopy(*kept, place.x, place.y, white);
    BlitTarget t;
    if (!Target(t)) return false;
    BlitTurned(t, *layer, step, false, bw, bh, place.x, place.y, white);
    return true;
}

}  // namespace rs::sdl
