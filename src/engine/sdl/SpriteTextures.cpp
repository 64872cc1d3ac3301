#include "engine/sdl/SpriteTextures.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/DrawList.h"
#include "engine/ui/Image.h"
#include "engine/ui/ShapeMesh.h"

namespace engine {
namespace {

constexpr int kLargestSpriteSide = 4096;

Uint8 ToSpriteByte(float unit) {
    return static_cast<Uint8>(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

bool SpriteTextures::Settled(const Image& image) const {
    const auto found = mEntries.find(&image);
    return found == mEntries.end() || found->second.texture != nullptr;
}

bool SpriteTextures::Draw(const DrawCommand& command, const CanvasScaling& scaling, SDL_Surface& source) {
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
    const Vec2 bottomRight = scaling.CanvasToScreen(m.Apply({r.x + r.width, r.y}));
    const SDL_Rect target{
        static_cast<int>(std::lround(topLeft.x)), static_cast<int>(std::lround(topLeft.y)),
        static_cast<int>(std::lround(bottomRight.x)) - static_cast<int>(std::lround(topLeft.x)),
        static_cast<int>(std::lround(bottomRight.y)) - static_cast<int>(std::lround(topLeft.y))};
    if (target.w <= 0 || target.h <= 0 || target.w > kLargestSpriteSide || target.h > kLargestSpriteSide) {
        return false;
    }
    Entry& entry = mEntries[&image];
    entry.used = true;
    if (entry.source != &source || entry.width != target.w || entry.height != target.h) {
        entry.source = &source;
        entry.width = target.w;
        entry.height = target.h;
        entry.steadyFrames = 0;
        entry.texture.reset();
        return false;
    }
    if (!entry.texture) {
        if (++entry.steadyFrames < 2) {
            return false;
        }
        entry.texture = Scaled(source, target.w, target.h);
        if (!entry.texture) {
            return false;
        }
    }
    const Color& c = command.color;
    SDL_SetTextureColorMod(entry.texture.get(), ToSpriteByte(c.r), ToSpriteByte(c.g), ToSpriteByte(c.b));
    SDL_SetTextureAlphaMod(entry.texture.get(), ToSpriteByte(c.a));
    SDL_RenderCopy(&mRenderer, entry.texture.get(), nullptr, &target);
    ++mBlits;
    return true;
}

TextureHandle SpriteTextures::Scaled(SDL_Surface& source, int width, int height) {
    SurfaceHandle current(SDL_ConvertSurfaceFormat(&source, SDL_PIXELFORMAT_ARGB8888, 0));
    // A straight bilinear shrink by more than half skips source pixels and shimmers at the edges:
    // halve first, so each step averages every pixel it drops.
    while (current && (current->w >= 2 * width || current->h >= 2 * height)) {
        const int w = std::max(width, current->w / 2);
        const int h = std::max(height, current->h / 2);
        SurfaceHandle half(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!half || SDL_SoftStretchLinear(current.get(), nullptr, half.get(), nullptr) != 0) {
            return nullptr;
        }
        current = std::move(half);
    }
    if (!current) {
        return nullptr;
    }
    if (current->w != width || current->h != height) {
        SurfaceHandle exact(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!exact || SDL_SoftStretchLinear(current.get(), nullptr, exact.get(), nullptr) != 0) {
            return nullptr;
        }
        current = std::move(exact);
    }
    TextureHandle texture(SDL_CreateTextureFromSurface(&mRenderer, current.get()));
    if (texture) {
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    }
    return texture;
}

void SpriteTextures::Sweep() {
    for (auto it = mEntries.begin(); it != mEntries.end();) {
        it = it->second.used ? std::next(it) : mEntries.erase(it);
    }
    for (auto& entry : mEntries) {
        entry.second.used = false;
    }
}

}  // namespace engine
