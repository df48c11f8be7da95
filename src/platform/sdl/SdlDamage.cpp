#include "platform/sdl/SdlRenderImpl.h"

// Damage tracking: a frame's commands are collected, matched with the last frame's by a hash of
// what each shows, and only the pixels under what changed are drawn again, each rectangle from
// the last command that covers it wholly.

namespace rs::sdl {
namespace {

// A sprite the software renderer draws from a ready-made copy lands on whole pixels, turned by
// whole steps: what it shows is its copy and that pixel place, and a move of a fraction of a pixel
// (a slowly turning cluster) changes nothing to draw again.
bool HashDrawnPixels(Hasher& h, const DrawCommand& c, bool opaque) {
    int w = static_cast<int>(std::lround(c.size.x)), hh = static_cast<int>(std::lround(c.size.y));
    if (w <= 0 || hh <= 0 || w > 512 || hh > 512) return false;
    SnapCopySize(w, hh, opaque);
    h.I(w);
    h.I(hh);
    const bool turned = std::fabs(c.angle) >= 0.01f || c.flipX;
    if (!turned) {
        h.I(std::lround(c.center.x - static_cast<float>(w) * 0.5f));
        h.I(std::lround(c.center.y - static_cast<float>(hh) * 0.5f));
        return true;
    }
    const TurnedCopy t = TurnedCopyOf(w, hh, c.angle);
    h.I(t.bucket);
    h.I(c.flipX);
    h.I(std::lround(c.center.x - static_cast<float>(t.w) * 0.5f));
    h.I(std::lround(c.center.y - static_cast<float>(t.h) * 0.5f));
    return true;
}

std::uint64_t HashOf(const DrawCommand& c, const SDL_Rect& clip, bool software, bool opaque) {
    Hasher h;
    h.I(static_cast<int>(c.kind));
    h.S(c.image);
    h.C(c.color);
    h.Bytes(&clip, sizeof clip);
    switch (c.kind) {
        case DrawKind::Sprite:
            if (software && HashDrawnPixels(h, c, opaque)) break;
            h.F(c.center.x);
            h.F(c.center.y);
            h.F(c.size.x);
            h.F(c.size.y);
            h.F(c.angle);
            h.I(c.flipX);
            break;
        case DrawKind::Geometry:
            for (const Vertex& v : c.vertices) {
                h.F(v.pos.x);
                h.F(v.pos.y);
                h.C(v.color);
                h.F(v.uv.x);
                h.F(v.uv.y);
            }
            h.I(static_cast<long long>(c.indices.size()));
            h.Bytes(c.indices.data(), c.indices.size() * sizeof(int));
            if (TurnedLayerPlace place; IsTurnedGeometry(c) && TurnedLayerPlaceOf(c, place)) {
                // Turned whole by whole steps on the software renderer (SdlLayers.cpp).
                if (software) {
                    h.I(place.turn.bucket);
                    h.I(place.x);
                    h.I(place.y);
                } else {
                    h.F(c.angle);
                    h.F(c.center.x);
                    h.F(c.center.y);
                }
            }
            break;
        case DrawKind::Text:
            h.F(c.rect.x);
            h.F(c.rect.y);
            h.F(c.rect.w);
            h.F(c.rect.h);
            for (const TextRun& r : c.runs) {
                h.S(r.text);
                h.C(r.color);
                h.F(r.size);
                h.I(r.bold);
            }
            h.I(static_cast<int>(c.align));
            h.I(c.wrap);
            h.I(c.shadow);
            h.F(c.lineSpacing);
            break;
        default: break;
    }
    return h.h;
}

}  // namespace

SDL_Rect SdlRenderBackend::Impl::PixelRect(const Rect& r) {
    return {static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)), static_cast<int>(std::ceil(r.w)),
            static_cast<int>(std::ceil(r.h))};
}

// The opaque rectangle of an axis-aligned quad, shrunk inwards so rounding never leaves a gap.
SDL_Rect SdlRenderBackend::Impl::Inner(float x0, float y0, float x1, float y1) {
    // Whole-pixel edges are exact (full-screen backgrounds); others lose a pixel.
    auto lo = [](float v) {
        const float r = std::round(v);
        return std::fabs(v - r) < 1e-3f ? static_cast<int>(r) : static_cast<int>(std::ceil(v)) + 1;
    };
    auto hi = [](float v) {
        const float r = std::round(v);
        return std::fabs(v - r) < 1e-3f ? static_cast<int>(r) : static_cast<int>(std::floor(v)) - 1;
    };
    const int ix0 = lo(x0), iy0 = lo(y0), ix1 = hi(x1), iy1 = hi(y1);
    return {ix0, iy0, std::max(0, ix1 - ix0), std::max(0, iy1 - iy0)};
}

bool SdlRenderBackend::Impl::IsOpaqueImage(const std::string& image) {
    if (image.empty()) return false;
    Texture(image);  // loads it, which tells
    return opaque.count(image) > 0;
}

void SdlRenderBackend::Impl::Collect(DrawCommand&& c) {
    const SDL_Rect clip = collectClips.empty() ? target : collectClips.back();
    if (c.kind == DrawKind::ClipPush) {
        collectClips.push_back(Intersect(clip, PixelRect(c.rect)));
        return;
    }
    if (c.kind == DrawKind::ClipPop) {
        if (!collectClips.empty()) collectClips.pop_back();
        return;
    }
    Entry e;
    SDL_Rect box{0, 0, 0, 0};
    const bool opaqueSprite = c.kind == DrawKind::Sprite && IsOpaqueImage(c.image);
    if (c.kind == DrawKind::Sprite) {
        float hw = c.size.x * 0.5f, hh = c.size.y * 0.5f;
        const bool straight = std::fabs(c.angle) < 0.01f && !c.flipX;
        if (!straight) {
            const float rad = c.angle * 3.14159265f / 180.0f;
            const float cw = std::fabs(c.size.x * std::cos(rad)) + std::fabs(c.size.y * std::sin(rad));
            const float ch = std::fabs(c.size.x * std::sin(rad)) + std::fabs(c.size.y * std::cos(rad));
            // Turned copies are made at rounded angles with a border.
            hw = cw * 0.5f + 3.0f;
            hh = ch * 0.5f + 3.0f;
        }
        box = OuterRect(c.center.x - hw, c.center.y - hh, c.center.x + hw, c.center.y + hh);
        if (straight && ToSdl(c.color).a == 255 && opaqueSprite)
            e.opaque = Inner(c.center.x - hw, c.center.y - hh, c.center.x + hw, c.center.y + hh);
    } else if (IsTurnedGeometry(c)) {
        TurnedLayerPlace place;
        if (!TurnedLayerPlaceOf(c, place)) return;
        // Where its turned copy lands and where its turned corners do, whichever draws it.
        const SDL_Rect copy{place.x - 1, place.y - 1, place.turn.w + 2, place.turn.h + 2}, corners = OuterRectOf(TurnedVertices(c).vertices);
        box = Union(copy, corners);
    } else if (c.kind == DrawKind::Geometry) {
        if (c.vertices.empty()) return;
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        bool solid = true;
        for (const Vertex& v : c.vertices) {
            x0 = std::min(x0, v.pos.x);
            y0 = std::min(y0, v.pos.y);
            x1 = std::max(x1, v.pos.x);
            y1 = std::max(y1, v.pos.y);
            if (ToSdl(v.color).a != 255) solid = false;
        }
        box = OuterRect(x0, y0, x1, y1);
        const bool quad = c.vertices.size() == 4 && c.indices == std::vector<int>{0, 1, 2, 0, 2, 3} &&
                          c.vertices[0].pos.y == c.vertices[1].pos.y && c.vertices[2].pos.y == c.vertices[3].pos.y &&
                          c.vertices[0].pos.x == c.vertices[3].pos.x && c.vertices[1].pos.x == c.vertices[2].pos.x;
        if (quad && solid && (c.image.empty() || IsOpaqueImage(c.image))) e.opaque = Inner(x0, y0, x1, y1);
    } else if (c.kind == DrawKind::Text) {
        LayoutText(c, e.text, box);
    }
    e.clip = clip;
    e.box = Intersect(box, clip);
    if (Empty(e.box)) return;
    e.opaque = Empty(e.opaque) ? SDL_Rect{0, 0, 0, 0} : Intersect(e.opaque, clip);
    e.hash = HashOf(c, clip, software, opaqueSprite);
    e.cmd = std::move(c);
    cur.push_back(std::move(e));
}

// Marks the entries of both frames that are the same command in the same order; what is
// left changed.
void SdlRenderBackend::Impl::Unstable(std::vector<char>& oldStable, std::vector<char>& newStable) {
    oldStable.assign(prev.size(), 0);
    newStable.assign(cur.size(), 0);
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> byHash;
    for (std::size_t i = prev.size(); i-- > 0;) byHash[prev[i].hash].push_back(i);
    std::vector<std::pair<std::size_t, std::size_t>> pairs;  // (old, new) in new order
    for (std::size_t j = 0; j < cur.size(); ++j) {
        auto it = byHash.find(cur[j].hash);
        if (it == byHash.end() || it->second.empty()) continue;
        pairs.emplace_back(it->second.back(), j);
        it->second.pop_back();
    }
    // Longest run of pairs whose old indices rise: those kept their order.
    std::vector<std::size_t> tails, tailIdx, parent(pairs.size(), SIZE_MAX);
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        const std::size_t v = pairs[k].first;
        const auto pos = static_cast<std::size_t>(std::lower_bound(tails.begin(), tails.end(), v) - tails.begin());
        if (pos == tails.size()) {
            tails.push_back(v);
            tailIdx.push_back(k);
        } else {
            tails[pos] = v;
            tailIdx[pos] = k;
        }
        parent[k] = pos > 0 ? tailIdx[pos - 1] : SIZE_MAX;
    }
    for (std::size_t k = tailIdx.empty() ? SIZE_MAX : tailIdx.back(); k != SIZE_MAX; k = parent[k]) {
        oldStable[pairs[k].first] = 1;
        newStable[pairs[k].second] = 1;
    }
}

// Joins rectangles whose union adds few pixels to what they cover (a sprite's old and new place,
// neighbours), so few passes cover the damage; changes scattered over a still screen (bubbles
// rising all over it) stay apart rather than growing into one pass over everything between.
void SdlRenderBackend::Impl::Merge(std::vector<SDL_Rect>& rects) {
    constexpr long long kJoinWaste = 2048;  // pixels a pass is worth
    // A grown rectangle is tried against all the others again; passes repeat until none joins.
    bool merged = true;
    while (merged) {
        merged = false;
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                const SDL_Rect u = Union(rects[i], rects[j]);
                const long long covered = Area(rects[i]) + Area(rects[j]) - Area(Intersect(rects[i], rects[j]));
                if (Area(u) - covered > kJoinWaste) continue;
                rects[i] = u;
                rects[j] = rects.back();
                rects.pop_back();
                merged = true;
                j = i;  // the loop's ++j starts again after i
            }
    }
    // Too many passes: join the pairs that waste the least area until few are left.
    while (rects.size() > 32) {
        std::size_t bi = 0, bj = 1;
        long long best = -1;
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                const SDL_Rect u = Union(rects[i], rects[j]);
                const long long waste = Area(u) - Area(rects[i]) - Area(rects[j]);
                if (best < 0 || waste < best) {
                    best = waste;
                    bi = i;
                    bj = j;
                }
            }
        rects[bi] = Union(rects[bi], rects[bj]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bj));
    }
}

void SdlRenderBackend::Impl::PaintEntry(const Entry& e) {
    switch (e.cmd.kind) {
        case DrawKind::Sprite: DrawSprite(e.cmd); break;
        case DrawKind::Geometry: DrawGeometry(e.cmd); break;
        case DrawKind::Text: PaintText(e.cmd, e.text); break;
        default: break;
    }
}

// Draws the frame's commands over one rectangle, starting at the last one that hides it all.
void SdlRenderBackend::Impl::PaintRect(const SDL_Rect& r) {
    std::size_t start = 0;
    bool covered = false;
    for (std::size_t k = cur.size(); k-- > 0;)
        if (!Empty(cur[k].opaque) && Contains(cur[k].opaque, r)) {
            start = k;
            covered = true;
            break;
        }
    if (!covered) {
        SetClip(&r);
        if (BlitTarget t; Target(t)) {
            Fill(t, r, clearColor);
        } else {
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer, clearColor.r, clearColor.g, clearColor.b, 255);
            SDL_RenderFillRect(renderer, &r);
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        }
    }
    for (std::size_t k = start; k < cur.size(); ++k) {
        const Entry& e = cur[k];
        const SDL_Rect c = Intersect(e.box, r);
        if (Empty(c)) continue;
        const SDL_Rect clip = Intersect(e.clip, r);
        SetClip(&clip);
        PaintEntry(e);
    }
}

void SdlRenderBackend::Impl::FinishTracked() {
    using K = SdlRenderBackend::FrameKind;
    dirty.clear();
    K kind = K::Partial;
    const bool sameClear = clearColor.r == prevClear.r && clearColor.g == prevClear.g && clearColor.b == prevClear.b;
    if (fullNext || !sameClear || !SDL_RectEquals(&target, &prevTarget)) {
        kind = K::Full;
    } else {
        std::vector<char> oldStable, newStable;
        Unstable(oldStable, newStable);
        for (std::size_t i = 0; i < prev.size(); ++i)
            if (!oldStable[i]) dirty.push_back(prev[i].box);
        for (std::size_t j = 0; j < cur.size(); ++j)
            if (!newStable[j]) dirty.push_back(cur[j].box);
        for (SDL_Rect& d : dirty) d = Intersect(d, target);
        dirty.erase(std::remove_if(dirty.begin(), dirty.end(), [](const SDL_Rect& d) { return Empty(d); }), dirty.end());
        if (dirty.empty()) {
            kind = K::Unchanged;
        } else if (!software) {
            // A GPU's back buffer does not keep the last frame.
            kind = K::Full;
        } else {
            Merge(dirty);
            long long area = 0;
            for (const SDL_Rect& d : dirty) area += Area(d);
            if (area * 10 > Area(target) * 7) kind = K::Full;
        }
    }
    if (kind == K::Full) dirty.assign(1, target);
    for (const SDL_Rect& d : dirty) PaintRect(d);
    SetClip(nullptr);
    if (kind == K::Full) dirty.clear();
    lastKind = kind;
    fullNext = false;
    prevClear = clearColor;
    prevTarget = target;
    prev.swap(cur);
    cur.clear();
}

}  // namespace rs::sdl
