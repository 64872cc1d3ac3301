#include "engine/sdl/ShapeTextures.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/DrawList.h"

namespace engine {
namespace {

// Spare pixels around a shape's mesh, so no covered pixel is cut off by rounding.
constexpr int kMargin = 2;
constexpr int kLargestSide = 4096;

Uint8 ToByte(float unit) {
    return static_cast<Uint8>(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255.0f));
}

bool SameShape(const ShapeDescription& a, const ShapeDescription& b) {
    return a.kind == b.kind && a.radius == b.radius && a.thickness == b.thickness && a.points == b.points &&
           a.innerRatio == b.innerRatio && a.vertices.size() == b.vertices.size() &&
           std::equal(a.vertices.begin(), a.vertices.end(), b.vertices.begin(),
                      [](const Vec2& p, const Vec2& q) { return p.x == q.x && p.y == q.y; });
}

}  // namespace

ShapeTextures::ShapeTextures(SDL_Renderer& renderer) : mRenderer(renderer) {
    mMesh.vertices.reserve(4096);
    mVertices.reserve(4096);
}

bool ShapeTextures::Matches(const Key& key, const Image& image, const DrawCommand& command, float scaleX,
                            float scaleY, Vec2 offset) {
    return SameShape(key.shape, image.Shape()) && key.type == image.Type() &&
           key.method == image.GetFillMethod() && key.origin == image.FillOrigin() &&
           key.clockwise == image.FillClockwise() && key.amount == image.FillAmount() &&
           key.width == command.rect.width && key.height == command.rect.height && key.scaleX == scaleX &&
           key.scaleY == scaleY && key.offset.x == offset.x && key.offset.y == offset.y;
}

void ShapeTextures::Store(Key& key, const Image& image, const DrawCommand& command, float scaleX,
                          float scaleY, Vec2 offset) {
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
    key.offset = offset;
}

bool ShapeTextures::Draw(const DrawCommand& command, const CanvasScaling& scaling, float pixelsPerUnit) {
    const Affine2D& m = command.matrix;
    // Only upright, unmirrored shapes: anything rotated or flipped keeps the mesh path.
    if (m.b != 0 || m.c != 0 || m.a <= 0 || m.d <= 0) {
        return false;
    }
    const Image& image = *command.image;
    const float scaleX = m.a * scaling.scale;
    const float scaleY = m.d * scaling.scale;
    const Rect& r = command.rect;
    const Vec2 topLeft = scaling.CanvasToScreen(m.Apply({r.x, r.y + r.height}));
    const Vec2 corner{std::floor(topLeft.x), std::floor(topLeft.y)};
    const Vec2 offset{topLeft.x - corner.x, topLeft.y - corner.y};
    Entry& entry = mEntries[&image];
    entry.used = true;
    if (!Matches(entry.key, image, command, scaleX, scaleY, offset)) {
        Store(entry.key, image, command, scaleX, scaleY, offset);
        entry.texture.reset();
        entry.steadyFrames = 0;
        return false;
    }
    if (!entry.texture) {
        if (++entry.steadyFrames < 2 || !Rasterise(entry, image, command, pixelsPerUnit)) {
            return false;
        }
    }
    const SDL_Rect target{static_cast<int>(corner.x) + entry.originX,
                          static_cast<int>(corner.y) + entry.originY, entry.width, entry.height};
    const Color& c = command.color;
    SDL_SetTextureColorMod(entry.texture.get(), ToByte(c.r), ToByte(c.g), ToByte(c.b));
    SDL_SetTextureAlphaMod(entry.texture.get(), ToByte(c.a));
    SDL_RenderCopy(&mRenderer, entry.texture.get(), nullptr, &target);
    ++mBlits;
    return true;
}

bool ShapeTextures::Rasterise(Entry& entry, const Image& image, const DrawCommand& command,
                              float pixelsPerUnit) {
    const Rect& r = command.rect;
    const float scaleX = entry.key.scaleX;
    const float scaleY = entry.key.scaleY;
    const Vec2 offset = entry.key.offset;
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
        mVertices.push_back({at, {255, 255, 255, ToByte(v.coverage)}, {0, 0}});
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
    SDL_SetRenderTarget(&mRenderer, texture.get());
    // White with no alpha, so blending the mesh in builds up coverage and leaves the colour white.
    SDL_SetRenderDrawColor(&mRenderer, 255, 255, 255, 0);
    SDL_RenderClear(&mRenderer);
    SDL_RenderGeometry(&mRenderer, nullptr, mVertices.data(), static_cast<int>(mVertices.size()), nullptr, 0);
    SDL_SetRenderTarget(&mRenderer, previous);
    SDL_SetRenderDrawColor(&mRenderer, red, green, blue, alpha);
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    entry.texture = std::move(texture);
    entry.originX = originX;
    entry.originY = originY;
    entry.width = width;
    entry.height = height;
    return true;
}

void ShapeTextures::Sweep() {
    for (auto it = mEntries.begin(); it != mEntries.end();) {
        it = it->second.used ? std::next(it) : mEntries.erase(it);
    }
    for (auto& entry : mEntries) {
        entry.second.used = false;
    }
}

}  // namespace engine
