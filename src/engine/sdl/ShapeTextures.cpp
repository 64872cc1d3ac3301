#include "engine/sdl/ShapeTextures.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/ui/DrawList.h"

namespace engine {
namespace {

// Spare pixels around a shape's mesh, so no covered pixel is cut off by rounding.
constexpr int kMargin = 2;
constexpr int kLargestSide = 4096;
// Frames a texture outlives its shape's last drawing (ten seconds of a reel's cells swapping
// which symbol they show).
constexpr int kGraceSweeps = 600;
// Opaque middles smaller than this are not worth five copies instead of one.
constexpr int kSmallestCore = 24;

Uint8 ToShapeByte(float unit) {
    return static_cast<Uint8>(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255.0f));
}

bool SameColour(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool SameShape(const ShapeDescription& a, const ShapeDescription& b) {
    return a.kind == b.kind && a.radius == b.radius && a.thickness == b.thickness && a.points == b.points &&
           a.innerRatio == b.innerRatio && a.vertices.size() == b.vertices.size() &&
           std::equal(a.vertices.begin(), a.vertices.end(), b.vertices.begin(),
                      [](const Vec2& p, const Vec2& q) { return p.x == q.x && p.y == q.y; });
}

// The largest rectangle around the middle whose pixels are all opaque, found by shrinking the
// middle row's and column's opaque runs until its edges are opaque; empty when it is too small
// to be worth copying apart (or the middle is not opaque: rings).
SDL_Rect OpaqueCore(const std::vector<Uint32>& pixels, int width, int height) {
    const auto opaque = [&](int x, int y) {
        return (pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(x)] >>
                24) == 255;
    };
    const int cx = width / 2;
    const int cy = height / 2;
    if (width < kSmallestCore || height < kSmallestCore || !opaque(cx, cy)) {
        return {};
    }
    int x0 = cx, x1 = cx + 1, y0 = cy, y1 = cy + 1;
    while (x0 > 0 && opaque(x0 - 1, cy)) {
        --x0;
    }
    while (x1 < width && opaque(x1, cy)) {
        ++x1;
    }
    while (y0 > 0 && opaque(cx, y0 - 1)) {
        --y0;
    }
    while (y1 < height && opaque(cx, y1)) {
        ++y1;
    }
    const auto rowOpaque = [&](int y) {
        for (int x = x0; x < x1; ++x) {
            if (!opaque(x, y)) {
                return false;
            }
        }
        return true;
    };
    const auto columnOpaque = [&](int x) {
        for (int y = y0; y < y1; ++y) {
            if (!opaque(x, y)) {
                return false;
            }
        }
        return true;
    };
    for (bool shrunk = true; shrunk && x0 < x1 && y0 < y1;) {
        shrunk = false;
        if (!rowOpaque(y0)) {
            ++y0;
            shrunk = true;
        }
        if (y0 < y1 && !rowOpaque(y1 - 1)) {
            --y1;
            shrunk = true;
        }
        if (y0 < y1 && !columnOpaque(x0)) {
            ++x0;
            shrunk = true;
        }
        if (y0 < y1 && x0 < x1 && !columnOpaque(x1 - 1)) {
            --x1;
            shrunk = true;
        }
    }
    if (x1 - x0 < kSmallestCore || y1 - y0 < kSmallestCore) {
        return {};
    }
    // Opaque edges do not make the inside opaque (a notch in a polygon): every row is checked.
    for (int y = y0; y < y1; ++y) {
        if (!rowOpaque(y)) {
            return {};
        }
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

ShapeTextures::ShapeTextures(SDL_Renderer& renderer) : mRenderer(renderer) {
    mMesh.vertices.reserve(4096);
    mVertices.reserve(4096);
}

bool ShapeTextures::Matches(const Key& key, const Image& image, const DrawCommand& command, float scaleX,
                            float scaleY) {
    return SameShape(key.shape, image.Shape()) && key.type == image.Type() &&
           key.method == image.GetFillMethod() && key.origin == image.FillOrigin() &&
           key.clockwise == image.FillClockwise() && key.amount == image.FillAmount() &&
           key.width == command.rect.width && key.height == command.rect.height && key.scaleX == scaleX &&
           key.scaleY == scaleY;
}

void ShapeTextures::Store(Key& key, const Image& image, const DrawCommand& command, float scaleX,
                          float scaleY) {
    key.shape = image.Shape();
    key.type = image.Type();
    key.method = image.GetFillMethod();
    key.origin = image.FillOrigin();
    key.clockwise = image.FillClockwise();
    key.amount = image.FillAmount();
    key.width = command.rect.width;
    key.height = command.rect.height;
    key.scaleX = scaleX;
    key.scaleY = scaleY;
}

bool ShapeTextures::Draw(const DrawCommand& command, const CanvasScaling& scaling, float pixelsPerUnit) {
    const Affine2D& m = command.matrix;
    // Only upright, unmirrored shapes: anything rotated or flipped keeps the mesh path.
    const Image& image = *command.image;
    if (m.b != 0 || m.c != 0 || m.a <= 0 || m.d <= 0) {
        if (const auto found = mEntries.find(&image); found != mEntries.end()) {
            found->second.settled = true;  // its mesh is drawn the same way every time
        }
        return false;
    }
    const float scaleX = m.a * scaling.scale;
    const float scaleY = m.d * scaling.scale;
    const Rect& r = command.rect;
    const Vec2 topLeft = scaling.CanvasToScreen(m.Apply({r.x, r.y + r.height}));
    const Vec2 corner{std::floor(topLeft.x), std::floor(topLeft.y)};
    const Color& c = command.color;
    const Look now{{ToShapeByte(c.r), ToShapeByte(c.g), ToShapeByte(c.b), ToShapeByte(c.a)},
                   {topLeft.x - corner.x, topLeft.y - corner.y}};
    Entry& entry = mEntries[&image];
    entry.idleSweeps = 0;
    const bool sameShape = Matches(entry.key, image, command, scaleX, scaleY);
    if (!sameShape) {
        Store(entry.key, image, command, scaleX, scaleY);
    }
    entry.shapeSteadyFrames =
        sameShape && SameColour(entry.look.color, now.color) ? entry.shapeSteadyFrames + 1 : 0;
    entry.steadyFrames = sameShape && entry.look == now ? entry.steadyFrames + 1 : 0;
    entry.look = now;
    bool fits = entry.baked.texture && Matches(entry.baked.key, image, command, scaleX, scaleY);
    // A shape that goes back and forth between two looks (a button's enabled and disabled
    // colours) finds the other in its spare texture.
    if (!(fits && SameColour(entry.baked.look.color, now.color)) && entry.spare.texture &&
        Matches(entry.spare.key, image, command, scaleX, scaleY) &&
        SameColour(entry.spare.look.color, now.color)) {
        std::swap(entry.spare, entry.baked);
        fits = true;
    }
    // A shape is rasterised once it keeps its look for a second frame, wherever it goes, and
    // again where it comes to rest. A moving shape is rasterised on whole pixels, so that it needs
    // no second rasterising if it comes to rest on whole pixels too.
    if (!fits && entry.shapeSteadyFrames >= 1) {
        fits = Rasterise(entry, image, command, pixelsPerUnit, entry.steadyFrames >= 1 ? now.offset : Vec2{});
    } else if (fits && !(entry.baked.look == now) && entry.steadyFrames >= 1) {
        fits = Rasterise(entry, image, command, pixelsPerUnit, now.offset);
    }
    const SDL_Color& baked = entry.baked.look.color;
    // Another colour can only come from the baked one by fading it: other changes are drawn as
    // meshes until they hold still.
    const bool bakedColour = baked.r == now.color.r && baked.g == now.color.g && baked.b == now.color.b;
    if (!fits || !bakedColour || now.color.a > baked.a || baked.a == 0) {
        entry.settled = false;
        return false;
    }
    // A moving shape lands on the whole pixel nearest to where its texture's shape would be.
    const float x = std::round(corner.x + now.offset.x - entry.baked.look.offset.x);
    const float y = std::round(corner.y + now.offset.y - entry.baked.look.offset.y);
    const SDL_Rect target{static_cast<int>(x) + entry.baked.originX,
                          static_cast<int>(y) + entry.baked.originY, entry.baked.width, entry.baked.height};
    const Uint8 fade =
        now.color.a == baked.a ? 255 : static_cast<Uint8>(std::lround(255.0 * now.color.a / baked.a));
    SDL_SetTextureAlphaMod(entry.baked.texture.get(), fade);
    Copy(entry.baked, target, fade == 255);
    entry.settled = entry.baked.look == now;
    ++mBlits;
    return true;
}

void ShapeTextures::Copy(const Baked& baked, const SDL_Rect& target, bool opaque) {
    SDL_Texture* texture = baked.texture.get();
    const SDL_Rect& c = baked.core;
    if (!opaque || !baked.coreTexture) {
        SDL_RenderCopy(&mRenderer, texture, nullptr, &target);
        return;
    }
    // The opaque middle is copied without blending, the edges around it blended.
    const int w = baked.width;
    const int h = baked.height;
    const SDL_Rect edges[4] = {{0, 0, w, c.y},
                               {0, c.y + c.h, w, h - c.y - c.h},
                               {0, c.y, c.x, c.h},
                               {c.x + c.w, c.y, w - c.x - c.w, c.h}};
    const SDL_Rect middle{target.x + c.x, target.y + c.y, c.w, c.h};
    SDL_RenderCopy(&mRenderer, baked.coreTexture.get(), nullptr, &middle);
    for (const SDL_Rect& edge : edges) {
        if (edge.w > 0 && edge.h > 0) {
            const SDL_Rect to{target.x + edge.x, target.y + edge.y, edge.w, edge.h};
            SDL_RenderCopy(&mRenderer, texture, &edge, &to);
        }
    }
}

bool ShapeTextures::Settled(const Image& image) const {
    const auto found = mEntries.find(&image);
    return found == mEntries.end() || found->second.settled;
}

void ShapeTextures::Keep(const Image& image) {
    const auto found = mEntries.find(&image);
    if (found != mEntries.end()) {
        found->second.idleSweeps = 0;
    }
}

bool ShapeTextures::Rasterise(Entry& entry, const Image& image, const DrawCommand& command,
                              float pixelsPerUnit, Vec2 offset) {
    const Rect& r = command.rect;
    const float scaleX = entry.key.scaleX;
    const float scaleY = entry.key.scaleY;
    const SDL_Color colour = entry.look.color;
    const Look wanted{colour, offset};
    if (entry.spare.texture && Matches(entry.spare.key, image, command, scaleX, scaleY) &&
        entry.spare.look == wanted) {
        std::swap(entry.spare, entry.baked);
        return true;
    }
    MeshOptions options;
    options.pixel = 1.0f / pixelsPerUnit;
    BuildImageMesh(image, r, options, mMesh);
    if (mMesh.vertices.empty()) {
        return false;
    }
    // Pixel positions relative to the pixel holding the rectangle's corner: the same mapping as
    // drawing straight to the screen, less a whole-pixel shift. The box is taken from the mesh, not
    // the rectangle, since polygon points and the fringe may reach outside it.
    mVertices.clear();
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (const MeshVertex& v : mMesh.vertices) {
        const SDL_FPoint at{(v.position.x - r.x) * scaleX + offset.x,
                            (r.y + r.height - v.position.y) * scaleY + offset.y};
        minX = mVertices.empty() ? at.x : std::min(minX, at.x);
        minY = mVertices.empty() ? at.y : std::min(minY, at.y);
        maxX = mVertices.empty() ? at.x : std::max(maxX, at.x);
        maxY = mVertices.empty() ? at.y : std::max(maxY, at.y);
        mVertices.push_back(
            {at,
             {colour.r, colour.g, colour.b, ToShapeByte(v.coverage * static_cast<float>(colour.a) / 255.0f)},
             {0, 0}});
    }
    const int originX = static_cast<int>(std::floor(minX)) - kMargin;
    const int originY = static_cast<int>(std::floor(minY)) - kMargin;
    const int width = static_cast<int>(std::ceil(maxX)) + kMargin - originX;
    const int height = static_cast<int>(std::ceil(maxY)) + kMargin - originY;
    if (width > kLargestSide || height > kLargestSide) {
        return false;
    }
    for (SDL_Vertex& v : mVertices) {
        v.position.x -= static_cast<float>(originX);
        v.position.y -= static_cast<float>(originY);
    }
    TextureHandle texture(
        SDL_CreateTexture(&mRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height));
    if (!texture) {
        return false;
    }
    SDL_Texture* previous = SDL_GetRenderTarget(&mRenderer);
    Uint8 red, green, blue, alpha;
    SDL_GetRenderDrawColor(&mRenderer, &red, &green, &blue, &alpha);
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetRenderDrawBlendMode(&mRenderer, &mode);
    // The render target's clip is its own; the screen's clip comes back with the screen.
    SDL_Rect clip{};
    SDL_RenderGetClipRect(&mRenderer, &clip);
    const bool clipped = SDL_RenderIsClipEnabled(&mRenderer) == SDL_TRUE;
    SDL_SetRenderTarget(&mRenderer, texture.get());
    // The shape's own colour with no alpha, so blending the mesh in builds up coverage and leaves
    // the colour as it is: the texture is copied untinted.
    SDL_SetRenderDrawColor(&mRenderer, colour.r, colour.g, colour.b, 0);
    SDL_RenderClear(&mRenderer);
    SDL_SetRenderDrawBlendMode(&mRenderer, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(&mRenderer, nullptr, mVertices.data(), static_cast<int>(mVertices.size()), nullptr, 0);
    SDL_Rect core{};
    TextureHandle coreTexture;
    mPixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const int pitch = width * static_cast<int>(sizeof(Uint32));
    if (colour.a == 255 &&
        SDL_RenderReadPixels(&mRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, mPixels.data(), pitch) == 0) {
        core = OpaqueCore(mPixels, width, height);
    }
    if (core.w > 0) {
        // A texture of its own, never blended: switching one texture's blend mode back and forth
        // would make SDL rebuild its copy routine each time.
        coreTexture.reset(SDL_CreateTexture(&mRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                            core.w, core.h));
        const Uint32* first = mPixels.data() +
                              static_cast<std::size_t>(core.y) * static_cast<std::size_t>(width) +
                              static_cast<std::size_t>(core.x);
        if (!coreTexture || SDL_UpdateTexture(coreTexture.get(), nullptr, first, pitch) != 0) {
            coreTexture.reset();
            core = {};
        } else {
            SDL_SetTextureBlendMode(coreTexture.get(), SDL_BLENDMODE_NONE);
        }
    }
    SDL_SetRenderTarget(&mRenderer, previous);
    SDL_RenderSetClipRect(&mRenderer, clipped ? &clip : nullptr);
    SDL_SetRenderDrawBlendMode(&mRenderer, mode);
    SDL_SetRenderDrawColor(&mRenderer, red, green, blue, alpha);
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    std::swap(entry.spare, entry.baked);
    entry.baked.texture = std::move(texture);
    entry.baked.key = entry.key;
    entry.baked.look = {colour, offset};
    entry.baked.originX = originX;
    entry.baked.originY = originY;
    entry.baked.width = width;
    entry.baked.height = height;
    entry.baked.core = core;
    entry.baked.coreTexture = std::move(coreTexture);
    return true;
}

void ShapeTextures::Sweep() {
    for (auto it = mEntries.begin(); it != mEntries.end();) {
        it = ++it->second.idleSweeps > kGraceSweeps ? mEntries.erase(it) : std::next(it);
    }
}

}  // namespace engine
