#include "engine/sdl/SpriteTextures.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/sdl/RectCut.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Image.h"
#include "engine/ui/ShapeMesh.h"

namespace engine {
namespace {

constexpr int kLargestSpriteSide = 4096;
// Sweeps (frames) an image or a copy outlives its last drawing: ten seconds of reels swapping
// which symbol each cell shows.
constexpr int kSpriteGraceSweeps = 600;
// The grid pictures are split on; smaller tiles find more of a panel's opaque middle and cost
// more copies for rounded corners.
constexpr int kTile = 16;
// Below this many pixels a picture is copied whole: the parts would cost more calls than they save.
constexpr int kSmallestSplit = 96 * 96;

enum class Cover : Uint8 { Clear, Opaque, Mixed };

Uint8 ToSpriteByte(float unit) {
    return static_cast<Uint8>(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255.0f));
}

Cover TileCover(const Uint32* pixels, int pitch, int x0, int y0, int x1, int y1) {
    bool anyClear = false;
    bool anyOpaque = false;
    for (int y = y0; y < y1; ++y) {
        const Uint32* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
        for (int x = x0; x < x1; ++x) {
            const Uint32 alpha = row[x] >> 24;
            if (alpha == 0) {
                anyClear = true;
            } else if (alpha == 255) {
                anyOpaque = true;
            } else {
                return Cover::Mixed;
            }
            if (anyClear && anyOpaque) {
                return Cover::Mixed;
            }
        }
    }
    return anyOpaque ? Cover::Opaque : Cover::Clear;
}

// True when a format's pixels hold red, green and blue where ARGB8888's do.
bool SameColourBytes(Uint32 format) {
    return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
}

// The picture scaled smoothly to `width` x `height`, in ARGB8888. A straight bilinear shrink by
// more than half skips source pixels and shimmers at the edges: it halves first, so each step
// averages every pixel it drops. The steps work in the picture's own byte order (each channel is
// scaled alone, so the order changes nothing) and the pixels are converted at the smaller of the
// sizes they pass through: a full-size converted copy would only raise the peak of memory.
SurfaceHandle ScaledPicture(SDL_Surface& source, int width, int height) {
    SurfaceHandle scaled;
    SDL_Surface* current = &source;
    const auto step = [&](int w, int h) {
        SurfaceHandle next(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, current->format->format));
        if (!next || SDL_SoftStretchLinear(current, nullptr, next.get(), nullptr) != 0) {
            return false;
        }
        scaled = std::move(next);
        current = scaled.get();
        return true;
    };
    if (source.format->BytesPerPixel != 4) {
        scaled.reset(SDL_ConvertSurfaceFormat(&source, SDL_PIXELFORMAT_ARGB8888, 0));
        current = scaled.get();
    }
    while (current && (current->w >= 2 * width || current->h >= 2 * height)) {
        if (!step(std::max(width, current->w / 2), std::max(height, current->h / 2))) {
            return nullptr;
        }
    }
    if (current && current->format->format != SDL_PIXELFORMAT_ARGB8888 &&
        static_cast<long long>(width) * height > static_cast<long long>(current->w) * current->h) {
        // Growing: converted before the last step, at the smaller size.
        scaled.reset(SDL_ConvertSurfaceFormat(current, SDL_PIXELFORMAT_ARGB8888, 0));
        current = scaled.get();
    }
    if (!current || ((current->w != width || current->h != height) && !step(width, height))) {
        return nullptr;
    }
    if (current->format->format == SDL_PIXELFORMAT_ARGB8888 && scaled) {
        return scaled;
    }
    return SurfaceHandle(SDL_ConvertSurfaceFormat(current, SDL_PIXELFORMAT_ARGB8888, 0));
}

struct Run {
    int x0 = 0;
    int x1 = 0;
    Cover cover = Cover::Clear;
    bool operator==(const Run& o) const { return x0 == o.x0 && x1 == o.x1 && cover == o.cover; }
};

}  // namespace

std::vector<PicturePart> SplitByCoverage(const Uint32* pixels, int width, int height, int pitch, int tile) {
    std::vector<PicturePart> parts;
    std::vector<Run> above;
    std::vector<Run> runs;
    std::size_t aboveFirst = 0;  // the parts of the row of tiles above
    for (int y0 = 0; y0 < height; y0 += tile) {
        const int y1 = std::min(height, y0 + tile);
        runs.clear();
        for (int x0 = 0; x0 < width; x0 += tile) {
            const int x1 = std::min(width, x0 + tile);
            const Cover cover = TileCover(pixels, pitch, x0, y0, x1, y1);
            if (!runs.empty() && runs.back().cover == cover) {
                runs.back().x1 = x1;
            } else {
                runs.push_back({x0, x1, cover});
            }
        }
        if (!above.empty() && runs == above) {
            for (std::size_t i = aboveFirst; i < parts.size(); ++i) {
                parts[i].rect.h = y1 - parts[i].rect.y;
            }
            continue;
        }
        aboveFirst = parts.size();
        for (const Run& run : runs) {
            if (run.cover != Cover::Clear) {
                parts.push_back({{run.x0, y0, run.x1 - run.x0, y1 - y0}, run.cover == Cover::Opaque});
            }
        }
        above.swap(runs);
    }
    return parts;
}

SpriteTextures::SpriteTextures(SDL_Renderer& renderer) : mRenderer(renderer) {
    mRetiredEntries.reserve(kMostRetiredEntries);
    if (SDL_Window* window = SDL_RenderGetWindow(&renderer)) {
        const Uint32 format = SDL_GetWindowPixelFormat(window);
        if (format != SDL_PIXELFORMAT_UNKNOWN && SDL_BYTESPERPIXEL(format) == 4) {
            mScreenFormat = format;
        }
    }
}

bool SpriteTextures::Settled(const Image& image) const {
    const auto found = mEntries.find(&image);
    return found == mEntries.end() || (found->second.copied && found->second.settled);
}

bool SpriteTextures::CopiedExactly(const Image& image) const {
    const auto found = mEntries.find(&image);
    return found != mEntries.end() && found->second.copied && mCopies.count(found->second.key) > 0;
}

bool SpriteTextures::Target(const DrawCommand& command, const CanvasScaling& scaling,
                            const SDL_Surface& source, SDL_Rect& target) {
    const Affine2D& m = command.matrix;
    const Image& image = *command.image;
    // Only upright, unmirrored, whole pictures: anything else keeps the mesh path.
    if (m.b != 0 || m.c != 0 || m.a <= 0 || m.d <= 0 || image.IsPartiallyFilled() || source.h <= 0) {
        return false;
    }
    const Rect r = image.PreserveAspect()
                       ? FittedRect(command.rect, static_cast<float>(source.w) / static_cast<float>(source.h))
                       : command.rect;
    const Vec2 topLeft = scaling.CanvasToScreen(m.Apply({r.x, r.y + r.height}));
    // The size is rounded from the picture's own extent, not as the distance between its rounded
    // edges: scaled to a fraction of a pixel (116 units at 0.625), a picture moving down a reel
    // would otherwise change size by a pixel from frame to frame, each change a new copy's size
    // and so a frame drawn as triangles.
    target = {static_cast<int>(std::lround(topLeft.x)), static_cast<int>(std::lround(topLeft.y)),
              static_cast<int>(std::lround(r.width * m.a * scaling.scale)),
              static_cast<int>(std::lround(r.height * m.d * scaling.scale))};
    return target.w > 0 && target.h > 0 && target.w <= kLargestSpriteSide && target.h <= kLargestSpriteSide;
}

bool SpriteTextures::Plain(const Color& c) {
    return ToSpriteByte(c.r) == 255 && ToSpriteByte(c.g) == 255 && ToSpriteByte(c.b) == 255 &&
           ToSpriteByte(c.a) == 255;
}

const SpriteTextures::Copy* SpriteTextures::PlainCopy(const DrawCommand& command,
                                                      const CanvasScaling& scaling, const SDL_Surface& source,
                                                      SDL_Rect& target) const {
    if (command.clipped || !Plain(command.color) || !Target(command, scaling, source, target)) {
        return nullptr;
    }
    const auto found = mCopies.find(CopyKey{&source, target.w, target.h});
    return found == mCopies.end() || !found->second.opaque ? nullptr : &found->second;
}

bool SpriteTextures::HidesRegion(const DrawCommand& command, const CanvasScaling& scaling,
                                 const SDL_Surface& source, const SDL_Rect& region) const {
    SDL_Rect target{};
    const Copy* copy = PlainCopy(command, scaling, source, target);
    if (!copy) {
        return false;
    }
    for (const PicturePart& part : copy->parts) {
        const SDL_Rect at{target.x + part.rect.x, target.y + part.rect.y, part.rect.w, part.rect.h};
        if (part.opaque && at.x <= region.x && at.y <= region.y && at.x + at.w >= region.x + region.w &&
            at.y + at.h >= region.y + region.h) {
            return true;
        }
    }
    return false;
}

std::size_t SpriteTextures::OpaqueRects(const DrawCommand& command, const CanvasScaling& scaling,
                                        const SDL_Surface& source, long long smallest, SDL_Rect* out,
                                        std::size_t capacity) const {
    SDL_Rect target{};
    const Copy* copy = PlainCopy(command, scaling, source, target);
    std::size_t count = 0;
    for (std::size_t i = 0; copy && i < copy->parts.size() && count < capacity; ++i) {
        const PicturePart& part = copy->parts[i];
        if (part.opaque && static_cast<long long>(part.rect.w) * part.rect.h >= smallest) {
            out[count++] = {target.x + part.rect.x, target.y + part.rect.y, part.rect.w, part.rect.h};
        }
    }
    return count;
}

bool SpriteTextures::Draw(const DrawCommand& command, const CanvasScaling& scaling, SDL_Surface& source,
                          const SDL_Rect* covers, std::size_t coverCount) {
    const Image& image = *command.image;
    SDL_Rect target{};
    if (!Target(command, scaling, source, target)) {
        return false;
    }
    const CopyKey key{&source, target.w, target.h};
    bool appeared = false;
    Entry& entry = EntryFor(image, appeared);
    // Not drawn last frame: it shows again (a cell's symbol), or it lay outside what was redrawn.
    appeared = appeared || entry.idleSweeps > 1;
    entry.idleSweeps = 0;
    entry.steadyFrames = entry.key == key ? entry.steadyFrames + 1 : 0;
    entry.key = key;
    entry.copied = false;
    const Color& c = command.color;
    const SDL_Color tint{ToSpriteByte(c.r), ToSpriteByte(c.g), ToSpriteByte(c.b), ToSpriteByte(c.a)};
    if (entry.tint.r != tint.r || entry.tint.g != tint.g || entry.tint.b != tint.b ||
        entry.tint.a != tint.a) {
        // A tint that moves from one look that held to another (a button dimmed) is baked at once;
        // one that changed on the frame before too (a fade) is applied while copying until it holds.
        entry.fading = entry.tintChanged + 1 >= mFrame;
        entry.tintChanged = mFrame;
        entry.tint = tint;
    } else if (entry.tintChanged < mFrame) {
        entry.fading = false;
    }
    // A size held for less than two frames in a row (an animated scale) keeps the mesh, even
    // where another image left a copy at that size: a picture that flicked between the two as
    // it grew would shimmer. One that appears where a copy at its size waits has drawn no mesh
    // to flick from: it is copied at once, so that a reel's cell showing a symbol again neither
    // draws triangles (SDL allocates for them) nor needs redrawing when it settles.
    const auto found = mCopies.find(key);
    if (entry.steadyFrames < 1 && !(appeared && found != mCopies.end())) {
        return false;
    }
    // Another image at this size made it, or this one before it hid.
    Copy* copy = found != mCopies.end() ? &found->second : MakeCopy(source, target.w, target.h);
    if (!copy) {
        return false;
    }
    copy->idleSweeps = 0;
    entry.settled = true;
    if (Plain(c)) {
        const bool needsBlended =
            std::any_of(copy->parts.begin(), copy->parts.end(),
                        [&](const PicturePart& part) { return !part.opaque || !copy->opaque; });
        if (needsBlended && !copy->blended && !MakeBlended(*copy, source, target.w, target.h)) {
            return false;
        }
        if (copy->blended) {
            SDL_SetTextureColorMod(copy->blended.get(), 255, 255, 255);
            SDL_SetTextureAlphaMod(copy->blended.get(), 255);
        }
        DrawCopy(*copy, target, covers, coverCount);
    } else {
        // A tint or a fade changes every pixel, the opaque ones too; a tint baked before serves at
        // once, even mid-fade.
        SDL_Texture* texture = TintedTexture(*copy, source, target, tint, !entry.fading);
        if (texture == nullptr) {
            // A tint that changes frame to frame (a fade) is applied while copying; the copy baked
            // in it comes once it holds, and draws a shade differently.
            if (!copy->blended && !MakeBlended(*copy, source, target.w, target.h)) {
                return false;
            }
            texture = copy->blended.get();
            SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
            SDL_SetTextureAlphaMod(texture, tint.a);
            entry.settled = false;
        }
        CopyPart(*texture, {0, 0, target.w, target.h}, target, false);
    }
    entry.copied = true;
    ++mBlits;
    return true;
}

void SpriteTextures::DrawCopy(const Copy& copy, const SDL_Rect& target, const SDL_Rect* covers,
                              std::size_t coverCount) {
    constexpr std::size_t kMostPieces = 16;
    std::array<SDL_Rect, kMostPieces> pieces;
    for (const PicturePart& part : copy.parts) {
        const SDL_Rect to{target.x + part.rect.x, target.y + part.rect.y, part.rect.w, part.rect.h};
        SDL_Texture& texture = part.opaque && copy.opaque ? *copy.opaque : *copy.blended;
        const std::size_t count = CutHoles(to, covers, coverCount, pieces.data(), pieces.size());
        for (std::size_t i = 0; i < count; ++i) {
            const SDL_Rect& piece = pieces[i];
            const SDL_Rect from{part.rect.x + piece.x - to.x, part.rect.y + piece.y - to.y, piece.w, piece.h};
            CopyPart(texture, from, piece, part.opaque && copy.opaque);
        }
    }
}

void SpriteTextures::CopyPart(SDL_Texture& texture, const SDL_Rect& from, const SDL_Rect& to, bool opaque) {
    SDL_Rect shown = to;
    if (SDL_RenderIsClipEnabled(&mRenderer) == SDL_TRUE) {
        SDL_Rect clip{};
        SDL_RenderGetClipRect(&mRenderer, &clip);
        if (!SDL_IntersectRect(&to, &clip, &shown)) {
            return;  // outside the region being redrawn
        }
    }
    SDL_RenderCopy(&mRenderer, &texture, &from, &to);
    (opaque ? mOpaquePixels : mBlendedPixels) += static_cast<long long>(shown.w) * shown.h;
}

SpriteTextures::Copy* SpriteTextures::MakeCopy(SDL_Surface& source, int width, int height) {
    SurfaceHandle current = ScaledPicture(source, width, height);
    if (!current) {
        return nullptr;
    }
    Copy copy;
    if (width * height < kSmallestSplit) {
        copy.parts.push_back({{0, 0, width, height}, false});
    } else {
        copy.parts = SplitByCoverage(static_cast<const Uint32*>(current->pixels), width, height,
                                     current->pitch / 4, kTile);
    }
    bool mixed = false;
    for (const PicturePart& part : copy.parts) {
        copy.opaqueArea += part.opaque ? static_cast<long long>(part.rect.w) * part.rect.h : 0;
        mixed = mixed || !part.opaque;
    }
    if (copy.opaqueArea > 0) {
        // A texture of its own, never blended: switching one texture's blend mode back and forth
        // would make SDL rebuild its copy routine each time. A screen that keeps the same colour
        // bytes (with or without alpha) takes a view of the pixels: a converted copy of a large
        // panel would only raise the peak of memory while the copy is made.
        SurfaceHandle screenFormat(SameColourBytes(mScreenFormat)
                                       ? SDL_CreateRGBSurfaceWithFormatFrom(current->pixels, width, height,
                                                                            32, current->pitch, mScreenFormat)
                                       : SDL_ConvertSurfaceFormat(current.get(), mScreenFormat, 0));
        if (screenFormat) {
            copy.opaque.reset(SDL_CreateTextureFromSurface(&mRenderer, screenFormat.get()));
        }
        if (copy.opaque) {
            SDL_SetTextureBlendMode(copy.opaque.get(), SDL_BLENDMODE_NONE);
        }
    }
    if (mixed || !copy.opaque) {
        copy.blended.reset(SDL_CreateTextureFromSurface(&mRenderer, current.get()));
        if (!copy.blended) {
            return nullptr;
        }
        SDL_SetTextureBlendMode(copy.blended.get(), SDL_BLENDMODE_BLEND);
    }
    return &mCopies.emplace(CopyKey{&source, width, height}, std::move(copy)).first->second;
}

bool SpriteTextures::MakeBlended(Copy& copy, SDL_Surface& source, int width, int height) {
    SurfaceHandle pixels = ScaledPicture(source, width, height);
    if (pixels) {
        copy.blended.reset(SDL_CreateTextureFromSurface(&mRenderer, pixels.get()));
    }
    if (copy.blended) {
        SDL_SetTextureBlendMode(copy.blended.get(), SDL_BLENDMODE_BLEND);
    }
    return copy.blended != nullptr;
}

SDL_Texture* SpriteTextures::TintedTexture(Copy& copy, SDL_Surface& source, const SDL_Rect& target,
                                           SDL_Color tint, bool make) {
    Tinted* slot = &copy.tinted[0];
    for (Tinted& tinted : copy.tinted) {
        if (tinted.texture && tinted.tint.r == tint.r && tinted.tint.g == tint.g && tinted.tint.b == tint.b &&
            tinted.tint.a == tint.a) {
            tinted.idleSweeps = 0;
            return tinted.texture.get();
        }
        // An empty place, else the one left unused longest.
        if (slot->texture && (!tinted.texture || tinted.idleSweeps > slot->idleSweeps)) {
            slot = &tinted;
        }
    }
    if (!make) {
        return nullptr;
    }
    SurfaceHandle pixels = ScaledPicture(source, target.w, target.h);
    if (!pixels || SDL_LockSurface(pixels.get()) != 0) {
        return nullptr;
    }
    // As SDL tints a pixel while copying: each channel times the tint's, over 255, rounded down.
    for (int y = 0; y < pixels->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels->pixels) +
                                              static_cast<std::ptrdiff_t>(y) * pixels->pitch);
        for (int x = 0; x < pixels->w; ++x) {
            const Uint32 p = row[x];
            const Uint32 a = ((p >> 24) & 0xff) * tint.a / 255;
            const Uint32 r = ((p >> 16) & 0xff) * tint.r / 255;
            const Uint32 g = ((p >> 8) & 0xff) * tint.g / 255;
            const Uint32 b = (p & 0xff) * tint.b / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    SDL_UnlockSurface(pixels.get());
    slot->texture.reset(SDL_CreateTextureFromSurface(&mRenderer, pixels.get()));
    if (!slot->texture) {
        return nullptr;
    }
    SDL_SetTextureBlendMode(slot->texture.get(), SDL_BLENDMODE_BLEND);
    slot->tint = tint;
    slot->idleSweeps = 0;
    return slot->texture.get();
}

void SpriteTextures::Keep(const Image& image) {
    const auto found = mEntries.find(&image);
    if (found == mEntries.end()) {
        return;
    }
    Entry& entry = found->second;
    entry.idleSweeps = 0;
    const auto copy = entry.copied ? mCopies.find(entry.key) : mCopies.end();
    if (copy == mCopies.end()) {
        return;
    }
    copy->second.idleSweeps = 0;
    for (Tinted& tinted : copy->second.tinted) {
        if (tinted.texture && tinted.tint.r == entry.tint.r && tinted.tint.g == entry.tint.g &&
            tinted.tint.b == entry.tint.b && tinted.tint.a == entry.tint.a) {
            tinted.idleSweeps = 0;
        }
    }
}

SpriteTextures::Entry& SpriteTextures::EntryFor(const Image& image, bool& made) {
    if (const auto found = mEntries.find(&image); found != mEntries.end()) {
        return found->second;
    }
    made = true;
    if (mRetiredEntries.empty()) {
        return mEntries[&image];
    }
    // An image that went and one that shows trade entries, so that neither allocates.
    auto node = std::move(mRetiredEntries.back());
    mRetiredEntries.pop_back();
    node.key() = &image;
    node.mapped() = Entry{};
    return mEntries.insert(std::move(node)).position->second;
}

void SpriteTextures::Sweep() {
    ++mFrame;
    for (auto it = mEntries.begin(); it != mEntries.end();) {
        if (++it->second.idleSweeps <= kSpriteGraceSweeps) {
            ++it;
            continue;
        }
        const auto next = std::next(it);
        if (mRetiredEntries.size() < kMostRetiredEntries) {
            mRetiredEntries.push_back(mEntries.extract(it));
        } else {
            mEntries.erase(it);
        }
        it = next;
    }
    for (auto it = mCopies.begin(); it != mCopies.end();) {
        for (Tinted& tinted : it->second.tinted) {
            if (tinted.texture && ++tinted.idleSweeps > kSpriteGraceSweeps) {
                tinted.texture.reset();
            }
        }
        it = ++it->second.idleSweeps > kSpriteGraceSweeps ? mCopies.erase(it) : std::next(it);
    }
}

}  // namespace engine
